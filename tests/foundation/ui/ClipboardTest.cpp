/*
 * Writes text to the application's clipboard in one form and reads it back in others: UTF-16, code
 * page 932 and UTF-8. The clipboard is shared state, and each write replaces what the step before
 * left there.
 */
#include "foundation/ui/Clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "foundation/text/TextConversion.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(Clipboard, TextCrossesInEveryForm) {
  SetClipboardText(u"宛先: 山田");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("宛先: 山田"));
  EXPECT_EQ(ClipboardText(), u"宛先: 山田");
  // 宛先 in code page 932 and in UTF-8.
  EXPECT_EQ(ClipboardMultiByte(kCodePage932), std::string("\x88\xB6\x90\xE6: \x8E\x52\x93\x63"));
  EXPECT_EQ(ClipboardMultiByte(kCodePageUtf8), "宛先: 山田");

  SetClipboardMultiByte("\x82\xA0\x82\xA2", kCodePage932);
  EXPECT_EQ(ClipboardText(), u"あい");
  SetClipboardMultiByte("\xE3\x81\x86", kCodePageUtf8);
  EXPECT_EQ(ClipboardText(), u"う");
}

TEST(Clipboard, TextEndsAtItsFirstNulAndUnmappableBecomesQuestionMark) {
  // The explicit length 5 keeps the part after the NUL in the string; built from the bare literal
  // it would already end at "ab".
  SetClipboardText(std::u16string(u"ab\0cd", 5));
  EXPECT_EQ(ClipboardText(), u"ab");
  SetClipboardMultiByte(std::string("x\0y", 3), kCodePage932);
  EXPECT_EQ(ClipboardText(), u"x");
  // The character takes two UTF-16 units but becomes a single question mark.
  SetClipboardText(u"a\U0001F600b");
  EXPECT_EQ(ClipboardMultiByte(kCodePage932), "a?b");
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(ClipboardMultiByte(kCodePage932), "");
}

}  // namespace
}  // namespace taruvo
