// A hand-written UPHEADER.DAB archive image, read by the guarded-file tests
// through stand-in classes and by the tests of the real header and footer
// data: headers ("%N様", "") with current 1, footers ("--") with current 0,
// quote mark "> ", entries (7, new mail, 0, -1, "> ") and (7, reply, 1, 0,
// "|"). Its guarded frame has the image length 0x79 and the image CRC 77 7F.
#pragma once

namespace taruvo::test {

inline constexpr const char* kUpHeaderImageHex =
    "01 00"
    "02 00 | FF FE FF 03 25 00 4E 00 D8 69 | FF FE FF 00 | 01 00"
    "01 00 | FF FE FF 02 2D 00 2D 00 | 00 00"
    "FF FE FF 02 3E 00 20 00"
    "01 00 | 02 00"
    "FF FF | 00 00 | 13 00 | 43 4D 61 69 6C 57 69 7A 61 72 64 52 6F 6F 6D 44 61 74 61"
    "01 00 | 07 00 00 00 | 00 00 00 00 | 00 00 00 00 | FF FF FF FF | FF FE FF 02 3E 00 20 00"
    "01 80"
    "01 00 | 07 00 00 00 | 01 00 00 00 | 01 00 00 00 | 00 00 00 00 | FF FE FF 01 7C 00";

}  // namespace taruvo::test
