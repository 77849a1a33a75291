// A plain TCP connection to a mail server.
#pragma once

#include "transfer/connection/CMSC.h"

namespace taruvo {

class CMSCPlain final : public CMSC {
 public:
  using CMSC::CMSC;
  ~CMSCPlain() override;

  bool Connect(std::u16string_view host, uint16_t port, bool preferIPv6) override;
  int32_t ReceiveRaw() override;
  void Close() override;
  void Abort() override;

 protected:
  bool SendLogged(const char* bytes, size_t length) override;
};

}  // namespace taruvo
