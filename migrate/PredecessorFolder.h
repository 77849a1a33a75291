// Files of the predecessor program's data folder, which was written on
// Windows: its names are matched without regard to case.
#pragma once

#include <filesystem>

namespace taruvo {

// folder joined with relative, each component of relative spelled as the
// entry that exists under that name ignoring case ("Mail/abc12345.mix" for
// "MAIL/ABC12345.MIX"); components that exist in no spelling keep the
// spelling given.
std::filesystem::path FindPredecessorFile(const std::filesystem::path& folder, const std::filesystem::path& relative);

}  // namespace taruvo
