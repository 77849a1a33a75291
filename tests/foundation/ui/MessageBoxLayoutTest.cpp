// Message boxes offscreen, laid out by the program: every message text the
// program's sources hold is shown in a real box and read back as the box
// draws it, line by line: no line of one or two characters, no line broken
// inside a word, a paragraph that fits on one line kept on one, and the box
// on the screen.
#include "foundation/ui/MessageBoxLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/SentenceLabel.h"
#include "tests/support/ProgramSources.h"
#include "tests/support/ui/ProseCheck.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// ---- The texts of the sources: string literals (joined where the
// compiler joins them) that hold a Japanese sentence.

// Reads a literal's body from `at` (just past its opening quote); escapes
// are undone. Returns the position after the closing quote.
size_t ReadLiteral(const std::string& code, size_t at, std::string& body) {
  while (at < code.size() && code[at] != '"') {
    if (code[at] == '\\' && at + 1 < code.size()) {
      const char e = code[at + 1];
      body += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
      at += 2;
      continue;
    }
    body += code[at++];
  }
  return at + 1;
}

size_t SkipBlanks(const std::string& code, size_t at) {
  while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
  return at;
}

// The opening quote of a literal at `at` (after an encoding prefix), or npos.
size_t LiteralQuote(const std::string& code, size_t at) {
  for (const char* prefix : {"u8\"", "u\"", "U\"", "L\"", "\""}) {
    const std::string p(prefix);
    if (code.compare(at, p.size(), p) == 0) return at + p.size() - 1;
  }
  return std::string::npos;
}

void CollectTexts(const std::string& code, std::vector<std::string>& texts) {
  size_t at = 0;
  while (at < code.size()) {
    const char c = code[at];
    if (code.compare(at, 2, "//") == 0) {
      at = code.find('\n', at);
      if (at == std::string::npos) return;
      continue;
    }
    if (code.compare(at, 2, "/*") == 0) {
      at = code.find("*/", at);
      if (at == std::string::npos) return;
      at += 2;
      continue;
    }
    if (c == '\'') {
      // A character literal; a digit separator (1'000) is passed over.
      if (at > 0 && std::isdigit(static_cast<unsigned char>(code[at - 1]))) {
        ++at;
        continue;
      }
      at = code.find('\'', at + (code[at + 1] == '\\' ? 3 : 2));
      if (at == std::string::npos) return;
      ++at;
      continue;
    }
    if (c == 'R' && code.compare(at, 2, "R\"") == 0) {
      const size_t open = code.find('(', at);
      if (open == std::string::npos) return;
      const std::string close = ")" + code.substr(at + 2, open - at - 2) + "\"";
      at = code.find(close, open);
      if (at == std::string::npos) return;
      at += close.size();
      continue;
    }
    const bool wordBefore = at > 0 && (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_');
    const size_t quote = wordBefore ? std::string::npos : LiteralQuote(code, at);
    if (quote == std::string::npos) {
      ++at;
      continue;
    }
    std::string text;
    at = ReadLiteral(code, quote + 1, text);
    // The next literal after blanks belongs to the same text.
    for (size_t next = LiteralQuote(code, SkipBlanks(code, at)); next != std::string::npos;
         next = LiteralQuote(code, SkipBlanks(code, at))) {
      at = ReadLiteral(code, next + 1, text);
    }
    if (text.find("。") != std::string::npos || text.find("？") != std::string::npos) texts.push_back(text);
  }
}

std::vector<QString> ProgramTexts() {
  std::vector<std::string> texts;
  test::ForEachProgramSource(
      [&texts](const std::filesystem::path&, const std::string& code) { CollectTexts(code, texts); });
  std::vector<QString> unique;
  for (const std::string& text : texts) {
    const QString q = QString::fromStdString(text);
    if (std::find(unique.begin(), unique.end(), q) == unique.end()) unique.push_back(q);
  }
  return unique;
}

TEST(MessageBoxLayout, EveryMessageOfTheProgramIsBrokenBetweenWordsAndFitsItsBox) {
  auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const std::unique_ptr<QObject> layout(LayOutEveryMessageBox(application));
  const std::vector<QString> texts = ProgramTexts();
  // The sources hold a few hundred; a sweep that found a handful read the
  // wrong folder.
  ASSERT_GT(texts.size(), 200u);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("タルボ"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.show();
    ASSERT_TRUE(test::WaitUntil([&] { return box.isVisible(); }));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    test::ExpectLabelWellBroken(*label, text);
    EXPECT_LE(box.width(), area.width());
    box.hide();
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace taruvo
