// The entity trie and the reference recogniser of the HTML filter.
#include "codec/filter/CCER.h"

#include <cassert>
#include <cstring>

#include "codec/filter/HtmlEntityTable.h"

namespace taruvo {

namespace {

// Recognises character references in text fed one character at a time by walking a trie of entity
// names and numeric forms. The table is built once and shared, while each recogniser keeps its own
// node and the text collected since the "&". When the current node has no child for a character,
// the value of that node decides between a finished character and giving the collected text back.
// Both outcomes leave the recogniser idle, ready for the next "&".
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

int DigitValue(char16_t c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (!hex) return -1;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

const CCERTable& CCERTable::Instance() {
  static const CCERTable table;
  return table;
}

CCERTable::CCERTable() {
  // Nodes refer to each other by index, with 0 meaning none, so the root has to be the second
  // element to match kRoot.
  m_nodes.resize(1);  // index 0: no node
  AddNode(kNoEntity);  // the root
  for (const HtmlEntity& entity : HtmlEntities()) {
    uint16_t node = kRoot;
    for (const char* p = entity.name; *p != 0; ++p) node = ChildOrNew(node, static_cast<uint8_t>(*p));
    m_nodes[node].value = entity.character;
  }
  AddNumericNodes();
}

uint16_t CCERTable::AddNode(uint16_t value) {
  assert(m_nodes.size() < 0xFFFF);
  m_nodes.push_back(CERTNODE{value, 0, 0, {}});
  return static_cast<uint16_t>(m_nodes.size() - 1);
}

void CCERTable::SetChild(uint16_t node, uint8_t c, uint16_t child) {
  // The children cover one unbroken range of characters. With low at "e", adding "a" puts four
  // empty slots in front and the new child takes the first.
  CERTNODE& n = m_nodes[node];
  if (n.children.empty()) {
    n.low = n.high = c;
    n.children.assign(1, kNone);
  } else if (c < n.low) {
    n.children.insert(n.children.begin(), n.low - c, kNone);
    n.low = c;
  } else if (c > n.high) {
    n.children.resize(n.children.size() + (c - n.high), kNone);
    n.high = c;
  }
  n.children[c - n.low] = child;
}

uint16_t CCERTable::ChildOrNew(uint16_t node, uint8_t c) {
  const uint16_t existing = Child(node, c);
  if (existing != kNone) return existing;
  // AddNode may reallocate m_nodes, so no reference to a node may be held across it; SetChild
  // takes its own afterwards.
  const uint16_t child = AddNode(kNoEntity);
  SetChild(node, c, child);
  return child;
}

void CCERTable::AddNumericNodes() {
  const uint16_t hash = ChildOrNew(kRoot, '#');
  // The digit nodes lead back to themselves, so one node accepts a number of any length; the
  // digits are read later from the collected text.
  const uint16_t decimal = AddNode(kNumeric);
  const uint16_t hex = AddNode(kNumeric);
  for (char c = '0'; c <= '9'; ++c) {
    SetChild(hash, c, decimal);
    SetChild(decimal, c, decimal);
    SetChild(hex, c, hex);
  }
  for (char c = 'A'; c <= 'F'; ++c) {
    SetChild(hex, c, hex);
    SetChild(hex, c + ('a' - 'A'), hex);
  }
  SetChild(hash, 'X', hex);
  SetChild(hash, 'x', hex);
}

uint16_t CCERTable::Child(uint16_t node, char16_t c) const {
  const CERTNODE& n = m_nodes[node];
  // The range is tested on the full 16-bit character, so one above 0xFF finds no child instead of
  // being cut to a byte.
  if (n.children.empty() || c < n.low || c > n.high) return kNone;
  return n.children[c - n.low];
}

void CCER::Reset() {
  m_length = 0;
  m_node = CCERTable::kNone;
}

CCER::Result CCER::Feed(char16_t c, char32_t& finished, std::u16string_view& givenBack) {
  const CCERTable& table = CCERTable::Instance();
  if (m_node == CCERTable::kNone) {
    if (c != u'&') return kNotTaken;
    m_node = CCERTable::kRoot;
    m_buffer[0] = u'&';
    m_length = 1;
    return kTaken;
  }
  // With 29 characters collected the text is given back whatever follows, even a ";".
  if (m_length >= kMaxCollected) return GiveBack(givenBack);
  const uint16_t child = table.Child(m_node, c);
  if (child != CCERTable::kNone) {
    m_node = child;
    m_buffer[m_length++] = c;
    return kTaken;
  }
  return Finish(c, finished, givenBack);
}

CCER::Result CCER::Finish(char16_t c, char32_t& finished, std::u16string_view& givenBack) {
  const uint16_t value = CCERTable::Instance().Value(m_node);
  // Only the node reached counts: a shorter name passed on the way is not looked for again. A
  // second "&" right after the first also ends here, since the root has no entity.
  if (value == CCERTable::kNoEntity) return GiveBack(givenBack);
  if (value == CCERTable::kNumeric) {
    char32_t number = 0;
    // "&#x" with no digit after it is no reference at all.
    if (!NumericValue(number)) return GiveBack(givenBack);
    // A reference to 0 finishes with no character; a value that is no
    // character at all (a surrogate, past U+10FFFF) shows as U+FFFD rather
    // than as a character cut from it.
    const bool usable = number <= kMaxCodePoint && !(number >= 0xD800 && number <= 0xDFFF);
    finished = usable ? number : kReplacement;
  } else {
    finished = value;
  }
  Reset();
  // Only a ";" is consumed. In "&amp&lt;" the second "&" ends the first reference and has to be
  // fed again to start the next.
  return c == u';' ? kFinishedTaken : kFinishedNotTaken;
}

CCER::Result CCER::GiveBack(std::u16string_view& givenBack) {
  // The view stays readable although the length is cleared below, because the buffer itself is not
  // overwritten until a new reference starts.
  givenBack = std::u16string_view(m_buffer, m_length);
  m_node = CCERTable::kNone;
  m_length = 0;
  return kGiveBack;
}

bool CCER::NumericValue(char32_t& value) const {
  const bool hex = m_length > 2 && (m_buffer[2] == u'x' || m_buffer[2] == u'X');
  // Digits start after "&#" or "&#x": "&#65" is read from index 2 and "&#x41" from index 3, and
  // both give 65.
  size_t i = hex ? 3 : 2;
  if (i >= m_length) return false;
  value = 0;
  for (; i < m_length; ++i) {
    const int digit = DigitValue(m_buffer[i], hex);
    if (digit < 0) return false;
    // Saturate: anything past the last code point is unusable anyway.
    value = value > kMaxCodePoint ? value : value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  return true;
}

}  // namespace taruvo
