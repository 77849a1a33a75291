// Reads and writes objects in the archive byte format that every .DAB file,
// store object file and several lists are kept in: little-endian numbers,
// length-prefixed strings, escaped counts and object tags that introduce a
// class once by name and refer to it (and to objects) by index afterwards.
//
// A loading archive never trusts its input: every count and length is checked
// against the bytes left before anything is allocated, only registered
// classes are created, and damage raises CArchiveException.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/archive/CObject.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

class CArchive {
 public:
  // A loading archive over an image that the caller keeps alive. The file
  // name only goes into the exceptions it raises.
  static CArchive ForLoading(std::string_view image, std::filesystem::path fileName = {});
  static CArchive ForLoading(std::string&& image, std::filesystem::path fileName = {}) = delete;
  // A storing archive that appends to `image`, which the caller keeps alive.
  static CArchive ForStoring(std::string& image, std::filesystem::path fileName = {});

  CArchive(CArchive&&) = default;
  CArchive& operator=(CArchive&&) = default;

  bool IsLoading() const { return m_out == nullptr; }
  bool IsStoring() const { return m_out != nullptr; }

  // Loading: the bytes not yet read.
  uint64_t BytesLeft() const { return m_image.size() - m_pos; }

  void WriteU8(uint8_t value);
  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  void WriteU64(uint64_t value);
  void WriteI16(int16_t value) { WriteU16(static_cast<uint16_t>(value)); }
  void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
  void WriteI64(int64_t value) { WriteU64(static_cast<uint64_t>(value)); }
  void WriteBytes(const void* data, size_t length);
  // Storing: makes room for bytes more at once, in huge pages where the
  // kernel allows, so that a large image is not grown by copies that fault
  // in fresh memory twice its size.
  void ReserveForStoring(size_t bytes);
  // Storing: appends length bytes (zero) and returns where they begin, for
  // the caller to write in place; valid until the next write.
  char* AppendForStoring(size_t length);

  // Each raises CArchiveException(endOfFile) when too few bytes are left.
  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  uint64_t ReadU64();
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  int64_t ReadI64() { return static_cast<int64_t>(ReadU64()); }
  void ReadBytes(void* data, size_t length);
  // Loading: the next length bytes without copying them, valid as long as the
  // image is; raises CArchiveException(endOfFile) when fewer are left.
  std::string_view ReadView(size_t length);

  // An element count: 16 bits, or 0xFFFF and 32 bits, or 0xFFFFFFFF and 64 bits.
  void WriteCount(uint64_t count);
  // Reads a count and checks that `minBytesEach` bytes per element are left.
  uint64_t ReadCount(uint64_t minBytesEach);

  // A string in its UTF-16 form (0xFF 0xFFFE marker, length, code units).
  void WriteString(std::u16string_view text);
  // A string in its 8-bit form (length, bytes), for byte strings and code
  // page 932 text.
  void WriteAnsiString(std::string_view bytes);
  // Either form; the 8-bit form is read as code page 932 text.
  std::u16string ReadString();
  // Either form; the UTF-16 form is converted to code page 932.
  std::string ReadAnsiString();

  // Writes a null tag, a reference to an object written before, or the
  // object's class (by name the first time) followed by its Serialize.
  void WriteObject(const CObject* object);

  // Reads an object that the caller will own: a null tag gives null, a new
  // object of `expected` or a class derived from it is created and loaded.
  // A tag referring to an object read before is damage here, since two
  // owners would then hold one object; so is nesting deeper than 256 objects.
  std::unique_ptr<CObject> ReadOwnedObject(const CRuntimeClass* expected);
  template <class T>
  std::unique_ptr<T> ReadOwnedObject() {
    return std::unique_ptr<T>(static_cast<T*>(ReadOwnedObject(&T::kRuntimeClass).release()));
  }

  // Reads a reference to an object read earlier in this archive (null tag:
  // null). Anything else is damage. The object belongs to whoever took it
  // with ReadOwnedObject and must still be alive.
  CObject* ReadObjectReference(const CRuntimeClass* expected);
  template <class T>
  T* ReadObjectReference() {
    return static_cast<T*>(ReadObjectReference(&T::kRuntimeClass));
  }

  // While an object's Serialize loads: the class schema stored with its class.
  uint16_t GetObjectSchema() const { return m_loadingSchema; }

  // Raises CArchiveException with this archive's file name.
  [[noreturn]] void Fail(CArchiveException::Cause cause) const;

 private:
  struct LoadEntry {
    const CRuntimeClass* runtimeClass;  // set for class entries
    CObject* object;                    // set for object entries
    uint16_t schema;
  };
  struct Tag;

  CArchive(std::string_view image, std::string* out, std::filesystem::path fileName);

  uint64_t ReadUnsigned(size_t size);
  void WriteUnsigned(uint64_t value, size_t size);
  void WriteStringLength(uint64_t length);
  uint64_t ReadStringLength(bool& wide);
  void WriteClass(const CRuntimeClass* runtimeClass);
  void WriteIndexTag(uint32_t index, bool isClass);
  uint32_t TakeStoreIndex(const void* key);
  Tag ReadTag();
  const CRuntimeClass* ReadNewClass(uint16_t& schema);
  void AddLoadEntry(const LoadEntry& entry);

  std::string_view m_image;
  size_t m_pos = 0;
  std::string* m_out = nullptr;
  std::filesystem::path m_fileName;
  // Storing: classes and objects written so far, by index.
  std::unordered_map<const void*, uint32_t> m_stored;
  uint32_t m_nextIndex = 1;
  // Loading: index 0 stays empty, the rest as read.
  std::vector<LoadEntry> m_loaded;
  uint16_t m_loadingSchema = 0;
  int m_nesting = 0;
};

}  // namespace taruvo
