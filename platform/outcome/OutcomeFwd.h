// The names of the failure result, for headers that only declare functions using them.
#pragma once

namespace taruvo {
struct Failure;
class Outcome;
}  // namespace taruvo
