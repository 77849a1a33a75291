// The common face of the program's check values: a register fed byte by byte
// whose value is stored big-endian next to the data it guards.
#pragma once

#include <cstdint>
#include <span>

namespace taruvo {

class CCheckValue {
 public:
  virtual ~CCheckValue() = default;

  // Sets the register to its initial value.
  virtual void Init() = 0;
  // Adds one byte.
  virtual void Update(uint8_t byte) = 0;
  // Init, then Update with each byte in order. A count of -1 means "up to the
  // first NUL byte"; any other negative count adds nothing.
  virtual void Calculate(const void* buffer, int32_t count);
  // Stores the value big-endian in GetSize() bytes and returns that size;
  // stores nothing and returns 0 when out is too small.
  virtual int32_t GetBytes(std::span<uint8_t> out) const;
  // True when the first GetSize() bytes equal the value stored big-endian;
  // false when fewer bytes are given.
  virtual bool CompareBytes(std::span<const uint8_t> bytes) const;
  virtual int32_t GetSize() const { return m_size; }
  virtual uint32_t GetValue() const { return m_value; }

 protected:
  explicit CCheckValue(int32_t size) : m_size(size) {}

  uint32_t m_value = 0;
  int32_t m_size;
};

}  // namespace taruvo
