// SHA-1 as OpenSSL computes it: the oracle for the digests the program makes
// with its own code.
#pragma once

#include <string>
#include <string_view>

namespace taruvo::test {

// The digest in 40 lowercase hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);

}  // namespace taruvo::test
