// One font choice of the user (face, size, bold, italic) as stored in the
// settings: the text form "0,size,bold,italic,face", where the face is the
// rest of the text and may itself contain commas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

class CFontSpecifier {
 public:
  // The default for the screen width set by SetScreenWidth (see
  // DefaultForScreenWidth), not bold, not italic.
  CFontSpecifier();
  CFontSpecifier(std::u16string_view face, std::int32_t size, bool bold, bool italic);
  // Parses the text form. A rejected text gives an empty face, size 0, not
  // bold and not italic (the system's default font at its default size).
  explicit CFontSpecifier(std::u16string_view text);

  // The default for a screen of this width in pixels: above 800, "FixedSys"
  // at its own size (0); otherwise 9-point "ＭＳ ゴシック".
  static CFontSpecifier DefaultForScreenWidth(int screenWidth);
  // The primary screen's width in pixels, which the default follows; set
  // once at start. Until then (0) the narrow screen's default holds.
  static void SetScreenWidth(int screenWidth);

  // True when the text form was read whole (always true for the other constructors).
  bool IsParsed() const { return m_parsed; }

  std::u16string ToText() const;
  // Same face ignoring ASCII letter case (full-width letters are not folded),
  // same size, and bold and italic agree as true or false.
  bool IsEqual(const CFontSpecifier& other) const;

  const std::u16string& Face() const { return m_face; }
  // Tenths of a point; 0 means the font's own default size.
  std::int32_t Size() const { return m_size; }
  bool Bold() const { return m_bold != 0; }
  bool Italic() const { return m_italic != 0; }

 private:
  std::u16string m_face;
  std::int32_t m_size = 0;
  // Kept as the stored bytes (the low 8 bits of the numbers in the text), so
  // that ToText writes back what was read.
  std::uint8_t m_bold = 0;
  std::uint8_t m_italic = 0;
  bool m_parsed = true;
};

}  // namespace taruvo
