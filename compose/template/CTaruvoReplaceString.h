// Expands the one-line templates of header and footer lines and of a
// forwarded mail's start and end lines: placeholders for the sender's and
// the other party's name and address, the parts of a date and time, line
// breaks, fixed-width fields and the trailing-blank switch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

class CTaruvoReplaceString {
 public:
  // What ended a piece of the template.
  enum Control : int { kEnd = 0, kLineBreak = 1, kRight = 2, kLeft = 3, kCentre = 4 };
  // No field is wider than this many columns.
  static constexpr int32_t kMaxFieldWidth = 100;

  virtual ~CTaruvoReplaceString() = default;

  void SetValues(std::u16string_view ownAddress, std::u16string_view ownName, std::u16string_view otherAddress,
                 std::u16string_view otherName, int64_t time);

  // Empty for an empty template; else one or more lines, each ending in
  // CR LF. Fields are counted in columns of SendColumnsMeasurer, so this
  // runs on the user-interface thread. The result grows at most by the fields' filling (each capped at
  // kMaxFieldWidth columns) and the placeholders' values.
  std::u16string Replace(std::u16string_view templ);

  struct Piece {
    std::u16string text;
    Control control = kEnd;
    // A field's width; negative when it names the column the field ends at.
    int32_t width = 0;
  };
  // Reads from cursor up to and including the next control placeholder (or
  // the end) and advances cursor past what it consumed.
  Piece NextPiece(std::u16string_view templ, size_t& cursor);

 private:
  void AppendPlaceholder(std::u16string& out, char16_t letter) const;

  int64_t m_time = 0;
  std::u16string m_ownAddress, m_ownName, m_otherAddress, m_otherName;
  bool m_trimLineEnds = true;
};

// Space, tab, CR, LF and the ideographic space.
bool IsTemplateBlank(char16_t c);
// The text without the blanks at its end.
std::u16string_view TrimTemplateBlanks(std::u16string_view text);

}  // namespace taruvo
