// The messages a second instance sends to the instance that owns a data
// folder, and the owner's one-byte answers. Every message is bounded: a
// mailto: URL of at most kMaxMailtoUnits UTF-16 units, or the fixed access
// record; anything else is refused whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "appcore/instance/CommandLine.h"

namespace taruvo {

// The longest mailto: text handed over; longer texts are cut.
inline constexpr size_t kMaxMailtoUnits = 1022;
// How long a second instance waits for the owner to take its request.
inline constexpr int kRequestWaitMilliseconds = 3000;

enum class InstanceRequestKind : uint8_t {
  kRaise = 1,   // only bring the owner's window to the front
  kMailto = 2,  // open a send dialog for the URL
  kAccess = 3,  // start an access with the given options
};

// The access request as the owner's access start receives it.
struct AccessRequest {
  uint8_t activation = 0;  // 0: raise the main window before the access
  uint64_t parameter = 0;  // handed on unchanged; every caller gives 0
  AccessOptions options;

  friend bool operator==(const AccessRequest&, const AccessRequest&) = default;
};

// The 24-byte record of an access request: activation flag at 0, the
// parameter at 8 (little-endian), then T, M, R, U, C, Q at 16-21 (0 or 1).
inline constexpr size_t kAccessRecordSize = 24;
std::array<uint8_t, kAccessRecordSize> EncodeAccessRecord(const AccessRequest& request);
// False for a record whose option bytes are not 0 or 1 or whose unused bytes
// are not zero.
[[nodiscard]] bool DecodeAccessRecord(std::string_view bytes, AccessRequest& request);

struct InstanceRequest {
  InstanceRequestKind kind = InstanceRequestKind::kRaise;
  std::u16string mailto;  // kMailto: the text after "mailto:"
  AccessRequest access;   // kAccess

  friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// The request a second instance sends for its command line: its mailto:
// text when given, else its access, else a raise.
InstanceRequest RequestFor(const CommandLineOptions& options);

// The text cut to kMaxMailtoUnits units (one fewer when the cut would split
// a surrogate pair).
std::u16string CutMailtoText(std::u16string_view text);

// A message is "TRVQ", the kind byte, a zero byte, the payload length
// (16-bit little-endian) and the payload: nothing for a raise, the access
// record, or the mailto: text as UTF-16LE (1 to kMaxMailtoUnits units, no
// NUL).
inline constexpr size_t kRequestHeaderSize = 8;
inline constexpr size_t kMaxRequestSize = kRequestHeaderSize + kMaxMailtoUnits * 2;
// The message for a request; a longer mailto: text is cut first.
std::string EncodeInstanceRequest(const InstanceRequest& request);

enum class RequestDecode {
  kComplete,  // request filled; `used` bytes were the message
  kNeedMore,  // a sound beginning; wait for more bytes
  kBad,       // not a message of ours: drop the connection
};
[[nodiscard]] RequestDecode DecodeInstanceRequest(std::string_view bytes, InstanceRequest& request, size_t& used);

// One byte each. A second instance that gives up sends kWithdraw; the owner
// answers kTaken (taken before the withdrawal arrived) or kWithdrawn.
inline constexpr char kAnswerTaken = 'T';
inline constexpr char kAnswerBusy = 'B';
inline constexpr char kAnswerWithdrawn = 'W';
inline constexpr char kWithdraw = 'W';

// What a second instance shows when the owner was busy or did not take its
// request in time. A raise has no message.
inline constexpr char16_t kMailtoBusyMessage[] =
    u"タルボがビジーのためメール送信ダイアログボックスを表示できません。\r\n"
    u"タルボのウィンドウでメニューやダイアログボックス等が開いている場合は、閉じてからやり直してください。\r\n";
inline constexpr char16_t kAccessBusyMessage[] =
    u"タルボがビジーのためアクセスを開始できません。\r\n"
    u"タルボがオートパイロット中の場合はアクセスが終了してからやり直してください。\r\n"
    u"タルボのウィンドウでメニューやダイアログボックス等が開いている場合は、閉じてからやり直してください。\r\n";

}  // namespace taruvo
