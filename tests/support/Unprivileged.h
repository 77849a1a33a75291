// Runs a check without the superuser's rights. The superuser reads and writes
// past every permission, so a check of what a read-only file or folder does
// would pass as root for the wrong reason; as root it runs in a forked child
// that has become the user nobody.
#pragma once

#include <filesystem>
#include <functional>

namespace taruvo::test {

// Calls `check` in this process when it is not the superuser's. As root, hands
// `folder` (with everything in it) to nobody, runs `check` in a child that has
// dropped to nobody, and fails the test when the child's checks failed.
void RunUnprivileged(const std::filesystem::path& folder, const std::function<void()>& check);

}  // namespace taruvo::test
