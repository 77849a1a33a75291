// Files made without a name in their folder (O_TMPFILE) and named once
// whole: a kill before the naming leaves nothing behind. Whole small files
// and the text output are written so, each with a named way of its own for
// the file systems and processes where unnamed files cannot be made or named.
#pragma once

#include <filesystem>

namespace taruvo {

// Opens a new file without a name in folder for reading and writing (not
// inherited by children), with the permission bits mode less the umask: its
// descriptor, or -1 (errno).
[[nodiscard]] int OpenUnnamedFile(const std::filesystem::path& folder, unsigned mode);

// Gives the unnamed file open as fd the name path, which must not exist:
// true, or false (errno; EEXIST when path is taken).
[[nodiscard]] bool LinkUnnamedFile(int fd, const std::filesystem::path& path);

// Whether err, from OpenUnnamedFile, says this file system or kernel makes
// no unnamed files (rather than that this one file failed).
bool UnnamedOpenUnsupported(int err);
// Whether err, from LinkUnnamedFile, says no form of linking names an
// unnamed file here (no /proc and no right to link by descriptor, a file
// system without links) rather than that this one name failed.
bool UnnamedLinkUnsupported(int err);

// How an unnamed file gets its name: linkat by its descriptor (which kernels
// before 6.10 allow only with CAP_DAC_READ_SEARCH) or through /proc/self/fd
// (which any owner may). Learn, the default, tries the descriptor first and,
// once that is refused, keeps to /proc for the rest of the process. Neither
// is for tests: every link fails with ENOENT, as in a process without /proc
// that may not link by descriptor.
enum class UnnamedLinkForm { Learn, ByDescriptor, ThroughProc, Neither };
// Sets the form for the whole process.
void SetUnnamedLinkForm(UnnamedLinkForm form);

// For tests: while set, OpenUnnamedFile fails with EOPNOTSUPP, as on a file
// system without unnamed files, for the whole process.
void SetUnnamedFilesRefused(bool refused);

}  // namespace taruvo
