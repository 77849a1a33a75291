// A growable byte string in which NUL is ordinary content: protocol lines,
// raw header lines and other bytes that are not yet text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

class CByteString {
 public:
  CByteString() = default;
  CByteString(const void* data, size_t length)
      : m_bytes(static_cast<const char*>(data), length) {}
  explicit CByteString(std::string_view bytes) : m_bytes(bytes) {}
  virtual ~CByteString() = default;

  CByteString(const CByteString&) = default;
  CByteString& operator=(const CByteString&) = default;
  CByteString(CByteString&&) noexcept = default;
  CByteString& operator=(CByteString&&) noexcept = default;

  void Assign(const CByteString& other) { m_bytes = other.m_bytes; }
  void Assign(const void* data, size_t length) { m_bytes.assign(static_cast<const char*>(data), length); }
  void Add(uint8_t byte) { m_bytes.push_back(static_cast<char>(byte)); }
  void Append(std::string_view bytes) { m_bytes.append(bytes); }
  // New bytes are zero (the grow step of the old array class has no meaning here).
  void SetSize(size_t length, size_t growStep = 0) { m_bytes.resize(length); }
  void Clear() { m_bytes.clear(); }

  const uint8_t* GetData() const { return reinterpret_cast<const uint8_t*>(m_bytes.data()); }
  uint8_t* GetData() { return reinterpret_cast<uint8_t*>(m_bytes.data()); }
  size_t GetLength() const { return m_bytes.size(); }
  bool IsEmpty() const { return m_bytes.empty(); }
  uint8_t operator[](size_t i) const { return static_cast<uint8_t>(m_bytes[i]); }

  // The bytes from offset to the end; empty when offset is at or past the end.
  CByteString Mid(size_t offset) const;
  // The same bytes as text, each NUL turned into a space.
  std::string ToAnsiString() const;

  std::string_view View() const { return m_bytes; }
  const std::string& Bytes() const { return m_bytes; }

  friend bool operator==(const CByteString& a, const CByteString& b) { return a.m_bytes == b.m_bytes; }

 private:
  std::string m_bytes;
};

}  // namespace taruvo
