// The open-mode bits of the program's file classes, with the values stored
// callers have always passed (read 0, create for writing 0x1001, ...).
#pragma once

#include <cstdint>

namespace taruvo {

struct CFileMode {
  static constexpr uint32_t modeRead = 0x0000;
  static constexpr uint32_t modeWrite = 0x0001;
  static constexpr uint32_t modeReadWrite = 0x0002;
  static constexpr uint32_t modeAccessMask = 0x0003;
  static constexpr uint32_t shareCompat = 0x0000;
  static constexpr uint32_t shareExclusive = 0x0010;
  static constexpr uint32_t shareDenyWrite = 0x0020;
  static constexpr uint32_t shareDenyRead = 0x0030;
  static constexpr uint32_t shareDenyNone = 0x0040;
  static constexpr uint32_t shareMask = 0x0070;
  // Descriptors are never inherited here; the bit is accepted and ignored.
  static constexpr uint32_t modeNoInherit = 0x0080;
  static constexpr uint32_t modeCreate = 0x1000;
  static constexpr uint32_t modeNoTruncate = 0x2000;
  // No text translation is ever done; both bits are ignored.
  static constexpr uint32_t typeText = 0x4000;
  static constexpr uint32_t typeBinary = 0x8000;
  // Every open of a file on disk that reads it (all but write-only ones)
  // takes only a regular file (or a symbolic link to one) and refuses a
  // pipe, device or socket without blocking. Our own bit: the same for a
  // write-only open, and never through a symbolic link.
  static constexpr uint32_t modeRegularFile = 0x200000;
  // Our own bit, for a file from outside the data folder (an import
  // source, a file to attach, to convert or to read addresses from): only a
  // regular file is opened, even for writing only, and a failed open
  // changes nothing there (no folder is made, no mode bit changed); unlike
  // modeRegularFile, a symbolic link is followed.
  static constexpr uint32_t modeOutsideFile = 0x800000;
  // Our own bit, for settings files read from a folder the program only
  // reads (another installation): what is no regular file under a
  // generation's name stays where it is instead of being moved aside.
  static constexpr uint32_t modeLeaveOddFiles = 0x400000;
};

}  // namespace taruvo
