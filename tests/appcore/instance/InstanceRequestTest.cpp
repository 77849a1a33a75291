/*
 * Checks the message that carries a request to the owning instance and the slots where it waits
 * there. Command-line options become a request, the request becomes bytes, and the decoder answers
 * complete, need more or bad. A decoded mailto or access request then waits in the slot of its
 * kind until it is taken or withdrawn. The byte layout is fixed, so the expected messages are
 * written out in hex.
 */
#include "appcore/instance/InstanceRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "appcore/instance/InstanceRequestSlots.h"
#include "tests/support/HexBytes.h"

namespace taruvo {
namespace {

// The text goes in uncut, which lets the tests hand the encoder more than kMaxMailtoUnits.
InstanceRequest Mailto(std::u16string text) { return {InstanceRequestKind::kMailto, std::move(text), {}}; }

InstanceRequest Access(AccessOptions options) {
  InstanceRequest request;
  request.kind = InstanceRequestKind::kAccess;
  request.access.options = options;
  return request;
}

TEST(InstanceRequestTest, MessagesAreByteExact) {
  // The header has eight bytes: four of magic, the kind, a zero byte, and the payload length in
  // bytes, low byte first.
  EXPECT_EQ(EncodeInstanceRequest({}), test::HexBytes("54 52 56 51 01 00 00 00"));
  // Two UTF-16 units make a payload of four bytes, and U+5C71 goes out as 71 5C.
  EXPECT_EQ(EncodeInstanceRequest(Mailto(u"a\u5C71")), test::HexBytes("54 52 56 51 02 00 04 00 61 00 71 5C"));
  // -AC: T 0, M 1, R 1, U 1, C 0, Q 0 at 16..21 of the record.
  EXPECT_EQ(EncodeInstanceRequest(Access({false, true, true, false, true, false})),
            test::HexBytes("54 52 56 51 03 00 18 00"
                           "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
                           "00 01 01 01 00 00 00 00"));
}

TEST(InstanceRequestTest, RoundTripAndCut) {
  const std::u16string longest(kMaxMailtoUnits, u'x');
  const InstanceRequest requests[] = {
      {}, Mailto(u"a@b?subject=%E6"), Mailto(longest), Access({true, false, true, false, true, true}), Access({})};
  for (const InstanceRequest& request : requests) {
    const std::string message = EncodeInstanceRequest(request);
    InstanceRequest decoded;
    size_t used = 0;
    // The added "W" plays the start of a following message. The decoder must stop before it and
    // give its own message's length in used.
    ASSERT_EQ(DecodeInstanceRequest(message + "W", decoded, used), RequestDecode::kComplete);
    EXPECT_EQ(used, message.size());
    EXPECT_EQ(decoded, request);
    // Every shorter beginning asks for more.
    for (size_t n = 0; n < message.size(); ++n) {
      ASSERT_EQ(DecodeInstanceRequest(message.substr(0, n), decoded, used), RequestDecode::kNeedMore) << n;
    }
  }

  // A 1,023-unit text reaches the owner as its first 1,022 units; a cut
  // never splits a surrogate pair.
  InstanceRequest decoded;
  size_t used = 0;
  ASSERT_EQ(DecodeInstanceRequest(EncodeInstanceRequest(Mailto(longest + u"y")), decoded, used),
            RequestDecode::kComplete);
  EXPECT_EQ(decoded.mailto, longest);
  // That is 1,021 units and a pair, 1,023 in all. A cut at 1,022 would keep half of the pair, so
  // the whole pair goes.
  const std::u16string pairAtCut = std::u16string(kMaxMailtoUnits - 1, u'x') + u"\U0001F600";
  EXPECT_EQ(CutMailtoText(pairAtCut), std::u16string(kMaxMailtoUnits - 1, u'x'));
}

TEST(InstanceRequestTest, BadMessagesAreRefused) {
  struct Case {
    const char* name;
    std::string hex;
  };
  // Several messages here stop before their payload and are still bad, so the header is judged as
  // soon as it is there. Length 17 hex is 23, one short of the access record's 24; FE 07 is 2,046
  // bytes or 1,023 units, one over the limit.
  const Case cases[] = {
      {"wrong magic", "54 52 56 58"},
      {"garbage at once", "47 45 54 20 2F"},
      {"unknown kind", "54 52 56 51 04 00 00 00"},
      {"kind zero", "54 52 56 51 00 00 00 00"},
      {"reserved byte", "54 52 56 51 01 01 00 00"},
      {"raise with payload", "54 52 56 51 01 00 02 00 41 00"},
      {"access record too short", "54 52 56 51 03 00 17 00"},
      {"mailto too long", "54 52 56 51 02 00 FE 07"},
      {"mailto odd length", "54 52 56 51 02 00 03 00 61 00 62"},
      {"mailto empty", "54 52 56 51 02 00 00 00"},
      {"mailto NUL unit", "54 52 56 51 02 00 04 00 61 00 00 00"},
      {"access option byte 2", "54 52 56 51 03 00 18 00"
                               "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
                               "00 02 01 01 00 00 00 00"},
      {"access unused byte set", "54 52 56 51 03 00 18 00"
                                 "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
                                 "00 01 01 01 00 00 00 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstanceRequest request;
    size_t used = 0;
    EXPECT_EQ(DecodeInstanceRequest(test::HexBytes(c.hex), request, used), RequestDecode::kBad);
  }
}

TEST(InstanceRequestTest, RequestForCommandLine) {
  CommandLineOptions options;
  EXPECT_EQ(RequestFor(options).kind, InstanceRequestKind::kRaise);
  options.accessRequested = true;
  options.access.clearNewMarks = false;
  EXPECT_EQ(RequestFor(options), Access({false, true, true, false, true, false}));
  // accessRequested is still set, so this also shows that mailto mode wins over an access.
  options.mailtoMode = true;
  options.mailtoText = std::u16string(2000, u'm');
  // The text is already cut to the limit here, before any encoding.
  EXPECT_EQ(RequestFor(options), Mailto(std::u16string(kMaxMailtoUnits, u'm')));
}

TEST(InstanceRequestSlotsTest, OneWaitsPerKindUntilTakenOrWithdrawn) {
  InstanceRequestSlots slots;
  // A raise takes no slot, so it cannot block a later request.
  EXPECT_EQ(slots.Put(1, {}), InstanceRequestSlots::Offer::kRaiseOnly);
  EXPECT_EQ(slots.Put(2, Mailto(u"a")), InstanceRequestSlots::Offer::kPending);
  // The second mailto is turned away and does not replace the first, although its sender differs.
  // The access after it has a slot of its own.
  EXPECT_EQ(slots.Put(3, Mailto(u"b")), InstanceRequestSlots::Offer::kBusy);
  EXPECT_EQ(slots.Put(4, Access({})), InstanceRequestSlots::Offer::kPending);

  const auto mailto = slots.TakeMailto();
  ASSERT_TRUE(mailto);
  EXPECT_EQ(mailto->sender, 2u);
  EXPECT_EQ(mailto->request.mailto, u"a");
  EXPECT_FALSE(slots.TakeMailto());
  // Taken before the sender gave up: the withdrawal finds nothing.
  EXPECT_FALSE(slots.Withdraw(2));

  EXPECT_TRUE(slots.Withdraw(4));
  EXPECT_FALSE(slots.TakeAccess());
  // A request of the process itself uses the same slot, which the withdrawal just before has
  // emptied.
  EXPECT_EQ(slots.Put(InstanceRequestSlots::kSelf, Access({})), InstanceRequestSlots::Offer::kPending);
  EXPECT_EQ(slots.TakeAccess()->sender, InstanceRequestSlots::kSelf);
}

}  // namespace
}  // namespace taruvo
