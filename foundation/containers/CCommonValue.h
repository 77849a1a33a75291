// Collects one value from each of several selected items, so that a property
// page shows the value only when every item shares it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

enum class CommonState { Nothing, One, Mixed };

class CCommonValue {
 public:
  void Add(std::int32_t value) {
    if (m_state == CommonState::Nothing) {
      m_value = value;
      m_state = CommonState::One;
    } else if (m_state == CommonState::One && value != m_value) {
      m_value = 0;
      m_state = CommonState::Mixed;
    }
  }
  CommonState State() const { return m_state; }
  // The shared value; 0 when mixed or nothing was added.
  std::int32_t Value() const { return m_value; }

 private:
  CommonState m_state = CommonState::Nothing;
  std::int32_t m_value = 0;
};

class CCommonStringValue {
 public:
  // Texts compare exactly (case matters).
  void Add(std::u16string_view text) {
    if (m_state == CommonState::Nothing) {
      m_text = text;
      m_state = CommonState::One;
    } else if (m_state == CommonState::One && text != m_text) {
      m_state = CommonState::Mixed;
    }
  }
  CommonState State() const { return m_state; }
  // The shared text; empty when mixed or nothing was added.
  std::u16string GetValue() const { return m_state == CommonState::One ? m_text : std::u16string(); }

 private:
  CommonState m_state = CommonState::Nothing;
  std::u16string m_text;
};

}  // namespace taruvo
