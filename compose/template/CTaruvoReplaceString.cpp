// The placeholder language of templates: a tokenizer over the template's
// UTF-16 units and the line and field assembly on top of it.
#include "compose/template/CTaruvoReplaceString.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "platform/services/TextMeasurer.h"

namespace taruvo {

namespace {

// In the order of tm_mon, which counts from 0 for January; the weekday tables follow tm_wday,
// where 0 is Sunday.
constexpr std::array<std::u16string_view, 12> kTemplateMonths = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr std::array<std::u16string_view, 7> kTemplateWeekdays = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                                   u"Thursday", u"Friday", u"Saturday"};
constexpr std::array<std::u16string_view, 7> kTemplateWeekdayKanji = {u"日", u"月", u"火", u"水",
                                                                       u"木", u"金", u"土"};

// Changes only a to z, which is enough for the English month and weekday names it is given.
std::u16string TemplateUpper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return out;
}

// Padding only ever adds a digit: 5 becomes "05" with twoDigits, and a longer number is left
// whole.
void AppendTemplateNumber(std::u16string& out, int value, bool twoDigits) {
  std::string digits = std::to_string(value);
  if (twoDigits && digits.size() < 2) digits.insert(digits.begin(), '0');
  out.append(digits.begin(), digits.end());
}

// Bounded so that a field can never make the line huge, whatever the
// template says.
constexpr int32_t kTemplateWidthLimit = 1000000;

}  // namespace

bool IsTemplateBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000';
}

// Only the end is cut; blanks at the start stay. The result is a view into text, so Replace can
// use its size to shorten the line in place.
std::u16string_view TrimTemplateBlanks(std::u16string_view text) {
  size_t end = text.size();
  while (end > 0 && IsTemplateBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

void CTaruvoReplaceString::SetValues(std::u16string_view ownAddress, std::u16string_view ownName,
                                     std::u16string_view otherAddress, std::u16string_view otherName,
                                     int64_t time) {
  m_ownAddress = ownAddress;
  m_ownName = ownName;
  m_otherAddress = otherAddress;
  m_otherName = otherName;
  m_time = time;
}

// Names, addresses and the percent sign are handled first and return, so they do not depend on the
// time. Names lose their trailing blanks; addresses go in as they are.
void CTaruvoReplaceString::AppendPlaceholder(std::u16string& out, char16_t letter) const {
  switch (letter) {
    case u'n': out += TrimTemplateBlanks(m_ownName); return;
    case u'i': out += m_ownAddress; return;
    case u'N': out += TrimTemplateBlanks(m_otherName); return;
    case u'I': out += m_otherAddress; return;
    case u'%': out += u'%'; return;
    default: break;
  }
  const std::time_t t = static_cast<std::time_t>(m_time);
  std::tm local{};
  // A time that cannot be turned into local time leaves the date and time placeholders empty.
  if (localtime_r(&t, &local) == nullptr) return;
  // Runs from 0 to 11. G and g show it so, while K and k show 12 in place of 0: at half past
  // midnight G gives "00" and K gives "12".
  const int hour12 = local.tm_hour % 12;
  const std::u16string_view month = kTemplateMonths[static_cast<size_t>(local.tm_mon) % 12];
  const std::u16string_view weekday = kTemplateWeekdays[static_cast<size_t>(local.tm_wday) % 7];
  const bool morning = local.tm_hour < 12;
  switch (letter) {
    case u'Y': AppendTemplateNumber(out, local.tm_year + 1900, false); break;
    case u'y': AppendTemplateNumber(out, (local.tm_year + 1900) % 100, true); break;
    case u'M': AppendTemplateNumber(out, local.tm_mon + 1, true); break;
    case u'm': AppendTemplateNumber(out, local.tm_mon + 1, false); break;
    case u'O': out += TemplateUpper(month); break;
    case u'o': out += month; break;
    case u'P': out += TemplateUpper(month.substr(0, 3)); break;
    case u'p': out += month.substr(0, 3); break;
    case u'D': AppendTemplateNumber(out, local.tm_mday, true); break;
    case u'd': AppendTemplateNumber(out, local.tm_mday, false); break;
    case u'W': out += kTemplateWeekdayKanji[static_cast<size_t>(local.tm_wday) % 7]; break;
    case u'U': out += TemplateUpper(weekday); break;
    case u'u': out += weekday; break;
    case u'V': out += TemplateUpper(weekday.substr(0, 3)); break;
    case u'w':
    case u'v': out += weekday.substr(0, 3); break;
    case u'H': AppendTemplateNumber(out, local.tm_hour, true); break;
    case u'h': AppendTemplateNumber(out, local.tm_hour, false); break;
    case u'G': AppendTemplateNumber(out, hour12, true); break;
    case u'g': AppendTemplateNumber(out, hour12, false); break;
    case u'K': AppendTemplateNumber(out, hour12 == 0 ? 12 : hour12, true); break;
    case u'k': AppendTemplateNumber(out, hour12 == 0 ? 12 : hour12, false); break;
    case u'T': AppendTemplateNumber(out, local.tm_min, true); break;
    case u't': AppendTemplateNumber(out, local.tm_min, false); break;
    case u'A': out += morning ? u"午前" : u"午後"; break;
    case u'B': out += morning ? u"AM" : u"PM"; break;
    case u'a': out += morning ? u"a.m." : u"p.m."; break;
    case u'b': out += morning ? u"am" : u"pm"; break;
    default: out += letter; break;
  }
}

// Collects text, with placeholders already filled in, up to the next control or the end, and
// leaves cursor behind the control for the next call. The width and alignment returned are meant
// for the piece that follows, not for this one. With "ab%#20+cd" the first call returns "ab",
// kRight and -20, and the second "cd" and kEnd.
CTaruvoReplaceString::Piece CTaruvoReplaceString::NextPiece(std::u16string_view templ, size_t& cursor) {
  static constexpr std::u16string_view kLetters = u"niNIYyMmOoPpDdWUuVwvHhGgKkTtAaBb%";
  enum class State { literal, afterPercent, width } state = State::literal;
  Piece piece;
  bool column = false;
  int32_t width = 0;
  const auto finish = [&](Control control) {
    piece.control = control;
    // The sign tells the two kinds of width apart: negative is a column counted from the line's
    // start, positive a field's own width.
    piece.width = column ? -width : width;
    return piece;
  };
  while (cursor < templ.size()) {
    const char16_t c = templ[cursor++];
    if (state == State::literal) {
      if (c == u'%') {
        state = State::afterPercent;
        column = false;
        width = 0;
      } else {
        piece.text += c;
      }
      continue;
    }
    const bool afterPercent = state == State::afterPercent;
    // A sign straight after the percent sign gives width 0, so the text after it is not padded.
    if (c == u'+' || c == u'-' || c == u'=') return finish(c == u'+' ? kRight : c == u'-' ? kLeft : kCentre);
    if (c >= u'0' && c <= u'9') {
      // Capped at every digit, so the product stays near ten million at most and cannot overflow
      // however many digits the template has.
      width = std::min(width * 10 + (c - u'0'), kTemplateWidthLimit);
      state = State::width;
      continue;
    }
    // These characters have a meaning only straight after the percent sign. Once a digit or # has
    // begun a width, anything but digits and the three signs goes out as plain text and the width
    // is dropped: "%5n" gives "n".
    if (afterPercent) {
      if (c == u'/') {
        column = false;
        width = 0;
        return finish(kLineBreak);
      }
      if (c == u'#') {
        column = true;
        width = 0;
        state = State::width;
        continue;
      }
      if (c == u'<' || c == u'>') {
        // Kept in the object because it outlasts the piece. Replace reads it when a line ends, so
        // the last switch before that point decides for the whole line.
        m_trimLineEnds = c == u'<';
        state = State::literal;
        continue;
      }
      if (kLetters.find(c) != std::u16string_view::npos) {
        AppendPlaceholder(piece.text, c);
        state = State::literal;
        continue;
      }
    }
    piece.text += c;
    state = State::literal;
  }
  // A width still unfinished when the template ends is dropped.
  column = false;
  width = 0;
  return finish(kEnd);
}

std::u16string CTaruvoReplaceString::Replace(std::u16string_view templ) {
  std::u16string result, line;
  // The alignment and width set by the control before the current piece; the first piece of each
  // line starts with none.
  Control pending = kLeft;
  int32_t pendingWidth = 0;
  // Set anew for each template, or a "%>" in an earlier one would still hold here.
  m_trimLineEnds = true;
  size_t cursor = 0;
  // Kept as pieces are added, so that a long template with many column
  // fields is not measured again and again from the line's start.
  int32_t lineColumns = 0;
  const TextMeasurer& columnsIn = SendColumnsMeasurer();
  for (;;) {
    Piece piece = NextPiece(templ, cursor);
    int32_t field = std::min(pendingWidth < 0 ? -pendingWidth : pendingWidth, kMaxFieldWidth);
    // A column becomes the width left from where the line now stands: column 20 after 3 columns
    // gives 17. When the line is already past it the width is 0, and the text follows without
    // fill.
    if (pendingWidth < 0) field = std::max(0, field - lineColumns);
    const int32_t columns = MeasureTextColumnsWith(columnsIn, piece.text);
    // Text as wide as its field or wider goes in whole; nothing is cut.
    if (columns < field) {
      const size_t fill = static_cast<size_t>(field - columns);
      // When centring, an odd fill puts the extra space behind the text: 5 gives 2 before and 3
      // after.
      const size_t before = pending == kRight ? fill : pending == kCentre ? fill / 2 : 0;
      line.append(before, u' ');
      line += piece.text;
      line.append(fill - before, u' ');
      // Text and fill together take up exactly the field, so the count stays right without
      // measuring the line.
      lineColumns += field;
    } else {
      line += piece.text;
      lineColumns += columns;
    }
    switch (piece.control) {
      case kLineBreak:
        // The fill spaces of a field at the line's end go too, unless "%>" has turned trimming
        // off.
        if (m_trimLineEnds) line.resize(TrimTemplateBlanks(line).size());
        result += line;
        result += u"\r\n";
        line.clear();
        lineColumns = 0;
        pending = kLeft;
        pendingWidth = 0;
        break;
      case kEnd:
        // A line break just before the end adds no empty last line: "%/"
        // alone is one line break, "a%/b" two lines.
        if (m_trimLineEnds) line.resize(TrimTemplateBlanks(line).size());
        if (!line.empty()) {
          result += line;
          result += u"\r\n";
        }
        return result;
      // An alignment control ends no line; it only sets the field for the next piece.
      default:
        pending = piece.control;
        pendingWidth = piece.width;
        break;
    }
  }
}

}  // namespace taruvo
