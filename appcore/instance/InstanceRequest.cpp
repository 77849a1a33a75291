// Encoding and checked decoding of the messages between instances.
#include "appcore/instance/InstanceRequest.h"

#include <algorithm>

namespace taruvo {

namespace {

constexpr std::string_view kMagic = "TRVQ";

// Stores the lowest byte first whatever the machine's own byte order. The caller must have `bytes`
// bytes of room at `at`.
void PutLe(uint8_t* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads from the highest byte down, so 34 12 gives 0x12 and then 0x1234. The cast to uint8_t keeps
// a byte of 0x80 or more from being sign-extended into the upper bits.
uint64_t GetLe(std::string_view bytes, size_t at, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// On false, text may already hold part of the payload, so the caller decodes into a request it
// throws away.
bool DecodeMailto(std::string_view payload, std::u16string& text) {
  if (payload.empty() || payload.size() % 2 != 0 || payload.size() > kMaxMailtoUnits * 2) return false;
  text.clear();
  for (size_t i = 0; i < payload.size(); i += 2) {
    const auto unit = static_cast<char16_t>(GetLe(payload, i, 2));
    if (unit == 0) return false;
    text += unit;
  }
  return true;
}

}  // namespace

std::array<uint8_t, kAccessRecordSize> EncodeAccessRecord(const AccessRequest& request) {
  // The zero fill matters: DecodeAccessRecord refuses a record whose unused bytes 1-7, 22 and 23
  // are not zero.
  std::array<uint8_t, kAccessRecordSize> record{};
  record[0] = request.activation;
  PutLe(record.data() + 8, request.parameter, 8);
  const AccessOptions& o = request.options;
  record[16] = o.timer;
  record[17] = o.receive;
  record[18] = o.reservations;
  record[19] = o.hangUp;
  record[20] = o.clearNewMarks;
  record[21] = o.quitAfter;
  return record;
}

// All checks come before the first assignment, so a refused record leaves request as it was.
bool DecodeAccessRecord(std::string_view bytes, AccessRequest& request) {
  if (bytes.size() != kAccessRecordSize) return false;
  for (const size_t unused : {1, 2, 3, 4, 5, 6, 7, 22, 23}) {
    if (bytes[unused] != 0) return false;
  }
  for (size_t i = 16; i <= 21; ++i) {
    if (bytes[i] != 0 && bytes[i] != 1) return false;
  }
  request.activation = static_cast<uint8_t>(bytes[0]);
  request.parameter = GetLe(bytes, 8, 8);
  AccessOptions& o = request.options;
  o.timer = bytes[16] != 0;
  o.receive = bytes[17] != 0;
  o.reservations = bytes[18] != 0;
  o.hangUp = bytes[19] != 0;
  o.clearNewMarks = bytes[20] != 0;
  o.quitAfter = bytes[21] != 0;
  return true;
}

// A mailto: text wins over an access when both are given. With neither, the default kind stands
// and the request is a raise.
InstanceRequest RequestFor(const CommandLineOptions& options) {
  InstanceRequest request;
  if (options.mailtoMode) {
    request.kind = InstanceRequestKind::kMailto;
    request.mailto = CutMailtoText(options.mailtoText);
  } else if (options.accessRequested) {
    request.kind = InstanceRequestKind::kAccess;
    request.access.options = options.access;
  }
  return request;
}

std::u16string CutMailtoText(std::u16string_view text) {
  if (text.size() <= kMaxMailtoUnits) return std::u16string(text);
  size_t keep = kMaxMailtoUnits;
  // With 1022 units to keep, a high surrogate at index 1021 would lose its partner, so 1021 units
  // are kept.
  if (IsHighSurrogate(text[keep - 1])) --keep;
  return std::u16string(text.substr(0, keep));
}

std::string EncodeInstanceRequest(const InstanceRequest& request) {
  std::string payload;
  if (request.kind == InstanceRequestKind::kAccess) {
    const auto record = EncodeAccessRecord(request.access);
    payload.assign(record.begin(), record.end());
  } else if (request.kind == InstanceRequestKind::kMailto) {
    for (const char16_t unit : CutMailtoText(request.mailto)) {
      payload += static_cast<char>(unit & 0xFF);
      payload += static_cast<char>(unit >> 8);
    }
  }
  std::string message(kMagic);
  message += static_cast<char>(request.kind);
  message += '\0';
  // Two bytes are enough for the length: the longest payload is 1022 * 2 = 2044 bytes, or 0x07FC,
  // sent as FC 07.
  message += static_cast<char>(payload.size() & 0xFF);
  message += static_cast<char>(payload.size() >> 8);
  return message + payload;
}

RequestDecode DecodeInstanceRequest(std::string_view bytes, InstanceRequest& request, size_t& used) {
  // Compares only the bytes that have arrived: "TR" may still become a message, while "TX" is
  // refused at once.
  const size_t compared = std::min(bytes.size(), kMagic.size());
  if (bytes.substr(0, compared) != kMagic.substr(0, compared)) return RequestDecode::kBad;
  if (bytes.size() < kRequestHeaderSize) return RequestDecode::kNeedMore;
  const auto kind = static_cast<uint8_t>(bytes[4]);
  const size_t length = GetLe(bytes, 6, 2);
  // The header is judged before the payload is awaited, so a sender cannot make the owner wait for
  // a length that would be refused anyway.
  if (bytes[5] != 0 || length > kMaxMailtoUnits * 2) return RequestDecode::kBad;
  if (kind == static_cast<uint8_t>(InstanceRequestKind::kRaise) && length != 0) return RequestDecode::kBad;
  if (kind == static_cast<uint8_t>(InstanceRequestKind::kAccess) && length != kAccessRecordSize) return RequestDecode::kBad;
  if (kind < 1 || kind > 3) return RequestDecode::kBad;
  if (bytes.size() < kRequestHeaderSize + length) return RequestDecode::kNeedMore;

  const std::string_view payload = bytes.substr(kRequestHeaderSize, length);
  InstanceRequest decoded;
  decoded.kind = static_cast<InstanceRequestKind>(kind);
  if (decoded.kind == InstanceRequestKind::kMailto && !DecodeMailto(payload, decoded.mailto)) return RequestDecode::kBad;
  if (decoded.kind == InstanceRequestKind::kAccess && !DecodeAccessRecord(payload, decoded.access)) {
    return RequestDecode::kBad;
  }
  // request and used change only here, after every check. used excludes bytes that follow the
  // message, so a caller can go on decoding from there.
  request = std::move(decoded);
  used = kRequestHeaderSize + length;
  return RequestDecode::kComplete;
}

}  // namespace taruvo
