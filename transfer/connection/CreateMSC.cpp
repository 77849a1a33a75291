// The one place that picks the kind of connection.
#include "transfer/connection/CMSC.h"
#include "transfer/connection/CMSCPlain.h"
#include "transfer/connection/CMSCSSL.h"

namespace taruvo {

std::unique_ptr<CMSC> CreateMSC(bool useTls, uint32_t connectTimeout, uint32_t sendTimeout,
                                uint32_t receiveTimeout) {
  if (useTls) return std::make_unique<CMSCSSL>(connectTimeout, sendTimeout, receiveTimeout);
  return std::make_unique<CMSCPlain>(connectTimeout, sendTimeout, receiveTimeout);
}

}  // namespace taruvo
