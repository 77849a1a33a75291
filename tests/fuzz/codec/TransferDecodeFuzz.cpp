// Base64, quoted-printable, Q and uudecoding over arbitrary bytes, whole and
// in two pieces: no crash, outputs within their bounds and independent of
// where the input was cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codec/encoding/Base64.h"
#include "codec/encoding/Base94.h"
#include "codec/encoding/QuotedPrintable.h"
#include "codec/encoding/UUDecode.h"

#include "tests/fuzz/FuzzCheck.h"

namespace {

using taruvo::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);

  const std::string base64 = Base64Decode(in);
  // Four characters carry three bytes, and the division rounds down, so an unfinished group gets
  // no slack: 6 characters allow 4 bytes, 1 character allows none.
  Check(base64.size() <= size * 3 / 4);
  Base64Decoder b64;
  std::string b64Split;
  b64.Feed(in.substr(0, cut), b64Split);
  b64.Feed(in.substr(cut), b64Split);
  // Finish writes to the same string, so what it adds at the end of input is part of the
  // comparison.
  b64.Finish(b64Split);
  Check(b64Split == base64);

  bool ok = true;
  const std::string qp = QuotedPrintableDecode(in, &ok);
  Check(qp.size() <= size);
  QuotedPrintableDecoder qpd;
  std::string qpSplit;
  qpd.Feed(in.substr(0, cut), &qpSplit);
  qpd.Feed(in.substr(cut), &qpSplit);
  // The success verdict, like the text, must not depend on the cut.
  Check(qpSplit == qp && qpd.Ok() == ok);

  Check(DecodeQ(in).size() <= size);

  std::string uu;
  uint64_t endLine = 0;
  const UUDecoder::State state = UUDecodeText(in, &uu, &endLine);
  Check(uu.size() <= size);
  // endLine is checked only when the state is Done. The strict comparison also means empty input
  // must never report Done.
  if (state == UUDecoder::State::Done) Check(endLine < size);

  uint32_t value = 0;
  (void)DecodeBase94Dword(value, in);
  return 0;
}
