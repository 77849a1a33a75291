// One article handed to another room's store: its record as the source
// store holds it, and where it comes from (the source room and the
// article's id there; both 0 when the mover does not say).
#pragma once

#include <cstdint>

#include "store/files/MAILADDATA.h"

namespace taruvo {

struct MAILACCDATA {
  MAILADDATA record;
  uint64_t sourceRoom = 0;
  uint32_t sourceId = 0;
};

}  // namespace taruvo
