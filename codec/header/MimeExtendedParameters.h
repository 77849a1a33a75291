// RFC 2231 parameter values (name*=charset'lang'%XX, name*0*=, name*1=...):
// how modern mail writes non-ASCII and long attachment names.
#pragma once

#include <cstddef>
#include <vector>

#include "codec/header/MimeFields.h"

namespace taruvo {

// Joins and decodes the RFC 2231 parameters among params[first...]: each
// complete set becomes one entry under its base name, at the place of its
// first piece, and replaces the plain parameters of that name from `first`
// on. A set without section 0 is left as written.
void JoinExtendedParameters(std::vector<MimeParameter>& params, size_t first);

}  // namespace taruvo
