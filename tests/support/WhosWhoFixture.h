// A hand-written WHOSWHO.DAB archive image, read by the guarded-file tests
// through stand-in classes and by the tests of the real Rid'o Zed list:
// three entries of schema 4, (友人, 山田, yamada@example.jp, ""), ("", Bob,
// bob@example.com, "line1\r\nline2") and (会社, "", "a@b.c,d@e.f", "x").
// Its guarded frame has the image length 0xD2 and the image CRC A0 C3.
#pragma once

namespace taruvo::test {

inline constexpr const char* kThreeWhosWhoImageHex =
    "01 00 | 03 00"
    "FF FF | 00 00 | 0C 00 | 43 57 68 6F 73 57 68 6F 44 61 74 61 | 04 00"
    "FF FE FF 02 CB 53 BA 4E"
    "FF FE FF 02 71 5C 30 75"
    "FF FE FF 11 79 00 61 00 6D 00 61 00 64 00 61 00 40 00 65 00 78 00 61 00 6D 00 70 00 6C 00 65 00 2E 00 6A 00 70 00"
    "FF FE FF 00"
    "01 80 | 04 00"
    "FF FE FF 00"
    "FF FE FF 03 42 00 6F 00 62 00"
    "FF FE FF 0F 62 00 6F 00 62 00 40 00 65 00 78 00 61 00 6D 00 70 00 6C 00 65 00 2E 00 63 00 6F 00 6D 00"
    "FF FE FF 0C 6C 00 69 00 6E 00 65 00 31 00 0D 00 0A 00 6C 00 69 00 6E 00 65 00 32 00"
    "01 80 | 04 00"
    "FF FE FF 02 1A 4F 3E 79"
    "FF FE FF 00"
    "FF FE FF 0B 61 00 40 00 62 00 2E 00 63 00 2C 00 64 00 40 00 65 00 2E 00 66 00"
    "FF FE FF 01 78 00";

}  // namespace taruvo::test
