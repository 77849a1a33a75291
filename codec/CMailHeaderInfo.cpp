// The parsed header record: clearing, and the decoding of its texts.
#include "codec/CMailHeaderInfo.h"

namespace taruvo {

void CMailHeaderInfo::Clear() { *this = CMailHeaderInfo(); }

}  // namespace taruvo
