// Character references of HTML text: the shared trie of entity names and
// numeric forms (CCERTable), and the recogniser that follows it one
// character at a time (CCER).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace taruvo {

// Read-only after construction; one instance serves every thread.
class CCERTable {
 public:
  static constexpr uint16_t kNone = 0;
  static constexpr uint16_t kRoot = 1;
  // Node values: no entity ends here, or a numeric reference node; any other
  // value is the character of the entity that ends here.
  static constexpr uint16_t kNoEntity = 0;
  static constexpr uint16_t kNumeric = 1;

  static const CCERTable& Instance();

  // The child of node for c, or kNone.
  uint16_t Child(uint16_t node, char16_t c) const;
  uint16_t Value(uint16_t node) const { return m_nodes[node].value; }

 private:
  struct CERTNODE {
    uint16_t value = kNoEntity;
    uint8_t low = 0;
    uint8_t high = 0;
    std::vector<uint16_t> children;  // one per character low..high; empty while childless
  };

  CCERTable();
  uint16_t AddNode(uint16_t value);
  void SetChild(uint16_t node, uint8_t c, uint16_t child);
  uint16_t ChildOrNew(uint16_t node, uint8_t c);
  void AddNumericNodes();

  std::vector<CERTNODE> m_nodes;  // index 0 stands for no node
};

class CCER {
 public:
  enum Result {
    kNotTaken = 0,
    kTaken = 1,             // a reference is in progress
    kGiveBack = 2,          // the collected text comes back; c is not taken
    kFinishedTaken = 3,     // a character is finished; c (a ";") is taken
    kFinishedNotTaken = 4,  // a character is finished; c is not taken
  };
  // Longest text collected, "&" included.
  static constexpr size_t kMaxCollected = 29;

  virtual ~CCER() = default;

  // Feeds one character. finished receives the character of a finished
  // reference: numeric values above U+FFFF stay whole (the caller writes a
  // surrogate pair); 0 finishes with no character (0, which the caller
  // does not write); surrogates and values above U+10FFFF are U+FFFD.
  // givenBack views the recogniser's buffer until the next call.
  Result Feed(char16_t c, char32_t& finished, std::u16string_view& givenBack);
  bool InReference() const { return m_node != CCERTable::kNone; }
  void Reset();

 private:
  Result Finish(char16_t c, char32_t& finished, std::u16string_view& givenBack);
  Result GiveBack(std::u16string_view& givenBack);
  // The value of the collected digits, or none when there are none.
  bool NumericValue(char32_t& value) const;

  char16_t m_buffer[kMaxCollected + 1] = {};
  size_t m_length = 0;
  uint16_t m_node = CCERTable::kNone;
};

}  // namespace taruvo
