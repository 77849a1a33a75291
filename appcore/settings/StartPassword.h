// The start-up password is kept only as a salted PBKDF2-HMAC-SHA-256 hash;
// the password itself is never stored.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

inline constexpr int kStartPasswordIterations = 200'000;

// "pbkdf2-sha256$iterations$salt-hex$hash-hex" with a fresh 16-byte salt.
// An empty password gives an empty text (no password).
std::u16string HashStartPassword(std::u16string_view password);

// Whether entered is the password behind hash (exact, case-sensitive). A
// hash text that is not one of ours, or asks for fewer than 1,000 or more
// than 10,000,000 iterations, matches nothing.
[[nodiscard]] bool CheckStartPassword(std::u16string_view hash, std::u16string_view entered);

}  // namespace taruvo
