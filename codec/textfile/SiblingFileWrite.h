// Writing a file that replaces its target only once it is whole: the data
// goes into a new file beside the target (CXXExclusiveFile: O_EXCL,
// O_NOFOLLOW, 0600), which is renamed over the target when the writer says
// it is complete and it was flushed, and removed otherwise. Saved
// attachments are written this way.
#pragma once

#include <filesystem>
#include <functional>

#include "foundation/files/CXXFile.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

enum class SiblingWriteResult {
  Replaced,  // target now holds what write wrote
  NotWhole,  // write said the data is incomplete: target is as it was
  Failed,    // the file could not be made, written or renamed (failure says which)
};

// write fills the new file and returns whether it is whole; a file error it
// raises is caught here.
SiblingWriteResult WriteThroughSibling(const std::filesystem::path& target, const std::function<bool(CXXFile&)>& write,
                                       Failure& failure);

}  // namespace taruvo
