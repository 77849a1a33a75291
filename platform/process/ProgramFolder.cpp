// The running program's folder, through the kernel's link to its file (the
// link that started it may lie elsewhere, as /usr/bin/taruvo does).
#include "platform/process/ProgramFolder.h"

#include <system_error>

namespace taruvo {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path();
}

}  // namespace taruvo
