// The archive byte format: numbers, counts, strings and object tags.
#include "platform/archive/CArchive.h"

#include <cassert>
#include <cstring>

#include "platform/files/HugePages.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// A 16-bit tag below 0x7FFF is an object index, and the same with the top bit set is a class
// index. Zero is free to mean null because indexes start at 1.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
// Announces a 32-bit tag, in which the top bit again marks a class.
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;
// The highest index a class or object may take; beyond it the 32-bit class
// tag could no longer be told apart.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFE;
constexpr uint16_t kUnicodeMarker = 0xFFFE;
// Objects nest only a few levels in every stored class; a deeper image is
// damage, and stopping here keeps a crafted file from exhausting the stack.
constexpr int kMaxNesting = 256;

}  // namespace

// One decoded tag. Which fields are set depends on kind: runtimeClass and schema for the two class
// kinds, object alone for Object, none for Null.
struct CArchive::Tag {
  enum Kind { Null, NewClass, KnownClass, Object } kind;
  const CRuntimeClass* runtimeClass = nullptr;
  CObject* object = nullptr;
  uint16_t schema = 0;
};

// The direction is fixed here: a null out pointer makes the archive a loading one.
CArchive::CArchive(std::string_view image, std::string* out, std::filesystem::path fileName)
    : m_image(image), m_out(out), m_fileName(std::move(fileName)) {
  // Fills index 0, so that the first class read lands at index 1, where the storing side starts
  // counting.
  m_loaded.push_back({});
}

CArchive CArchive::ForLoading(std::string_view image, std::filesystem::path fileName) {
  return CArchive(image, nullptr, std::move(fileName));
}

CArchive CArchive::ForStoring(std::string& image, std::filesystem::path fileName) {
  return CArchive({}, &image, std::move(fileName));
}

void CArchive::Fail(CArchiveException::Cause cause) const {
  throw CArchiveException(cause, m_fileName);
}

// ---- numbers and bytes

void CArchive::WriteUnsigned(uint64_t value, size_t size) {
  char bytes[8];
  // Lowest byte first, by shifting, so the result does not depend on the byte order of the
  // machine: 0x1234 in two bytes gives 34 12.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  WriteBytes(bytes, size);
}

uint64_t CArchive::ReadUnsigned(size_t size) {
  unsigned char bytes[8];
  ReadBytes(bytes, size);
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

void CArchive::WriteU8(uint8_t value) { WriteUnsigned(value, 1); }
void CArchive::WriteU16(uint16_t value) { WriteUnsigned(value, 2); }
void CArchive::WriteU32(uint32_t value) { WriteUnsigned(value, 4); }
void CArchive::WriteU64(uint64_t value) { WriteUnsigned(value, 8); }
uint8_t CArchive::ReadU8() { return static_cast<uint8_t>(ReadUnsigned(1)); }
uint16_t CArchive::ReadU16() { return static_cast<uint16_t>(ReadUnsigned(2)); }
uint32_t CArchive::ReadU32() { return static_cast<uint32_t>(ReadUnsigned(4)); }
uint64_t CArchive::ReadU64() { return ReadUnsigned(8); }

void CArchive::WriteBytes(const void* data, size_t length) {
  assert(IsStoring());
  m_out->append(static_cast<const char*>(data), length);
}

void CArchive::ReserveForStoring(size_t bytes) {
  assert(IsStoring());
  // Does nothing while the spare capacity suffices. Otherwise the buffer may move, and pointers
  // from AppendForStoring are then no longer valid.
  if (m_out->capacity() - m_out->size() >= bytes) return;
  m_out->reserve(m_out->size() + bytes);
  AdviseHugePages(m_out->data(), m_out->capacity());
}

char* CArchive::AppendForStoring(size_t length) {
  assert(IsStoring());
  const size_t at = m_out->size();
  m_out->resize(at + length);
  return m_out->data() + at;
}

void CArchive::ReadBytes(void* data, size_t length) {
  assert(IsLoading());
  if (length > BytesLeft()) Fail(CArchiveException::endOfFile);
  // An empty image may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (length != 0) std::memcpy(data, m_image.data() + m_pos, length);
  m_pos += length;
}

std::string_view CArchive::ReadView(size_t length) {
  assert(IsLoading());
  if (length > BytesLeft()) Fail(CArchiveException::endOfFile);
  const std::string_view view = m_image.substr(m_pos, length);
  m_pos += length;
  return view;
}

// ---- counts

void CArchive::WriteCount(uint64_t count) {
  // 0xFFFF itself is the escape, so a count of 65535 already takes the longer form: FF FF, then FF
  // FF 00 00.
  if (count < 0xFFFF) {
    WriteU16(static_cast<uint16_t>(count));
    return;
  }
  WriteU16(0xFFFF);
  if (count < 0xFFFFFFFF) {
    WriteU32(static_cast<uint32_t>(count));
    return;
  }
  WriteU32(0xFFFFFFFF);
  WriteU64(count);
}

uint64_t CArchive::ReadCount(uint64_t minBytesEach) {
  assert(minBytesEach > 0);
  uint64_t count = ReadU16();
  if (count == 0xFFFF) {
    count = ReadU32();
    if (count == 0xFFFFFFFF) count = ReadU64();
  }
  // Divides rather than multiplies, since count times minBytesEach could overflow. With 10 bytes
  // left and 2 per element, a count of 5 passes and 6 fails.
  if (count > BytesLeft() / minBytesEach) Fail(CArchiveException::endOfFile);
  return count;
}

// ---- strings

void CArchive::WriteStringLength(uint64_t length) {
  // Lengths up to 254 take one byte. 300 is written as FF 2C 01, and 65534 as FF FF FF FE FF 00
  // 00, because the 16-bit field cannot hold it.
  if (length < 0xFF) {
    WriteU8(static_cast<uint8_t>(length));
    return;
  }
  WriteU8(0xFF);
  // 0xFFFE is the marker of the UTF-16 form, so it cannot be a 16-bit length.
  if (length < kUnicodeMarker) {
    WriteU16(static_cast<uint16_t>(length));
    return;
  }
  WriteU16(0xFFFF);
  if (length < 0xFFFFFFFF) {
    WriteU32(static_cast<uint32_t>(length));
    return;
  }
  WriteU32(0xFFFFFFFF);
  WriteU64(length);
}

// Reads the prefix up to the first character and sets wide if the UTF-16 marker was found. The
// length counts bytes in the 8-bit form and code units in the wide one, and is not yet checked
// against the bytes left.
uint64_t CArchive::ReadStringLength(bool& wide) {
  wide = false;
  uint8_t shortLength = ReadU8();
  if (shortLength < 0xFF) return shortLength;
  uint16_t length16 = ReadU16();
  if (length16 == kUnicodeMarker) {
    wide = true;
    // The marker only announces the form; the real length follows it and starts again with its
    // one-byte field.
    shortLength = ReadU8();
    if (shortLength < 0xFF) return shortLength;
    length16 = ReadU16();
  }
  if (length16 < 0xFFFF) return length16;
  const uint32_t length32 = ReadU32();
  if (length32 < 0xFFFFFFFF) return length32;
  return ReadU64();
}

void CArchive::WriteString(std::u16string_view text) {
  // Marker first, then an ordinary length: "ab" becomes FF FE FF 02 61 00 62 00. Empty text still
  // gets its marker and a zero length.
  WriteU8(0xFF);
  WriteU16(kUnicodeMarker);
  WriteStringLength(text.size());
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  WriteBytes(bytes.data(), bytes.size());
}

void CArchive::WriteAnsiString(std::string_view bytes) {
  WriteStringLength(bytes.size());
  WriteBytes(bytes.data(), bytes.size());
}

std::u16string CArchive::ReadString() {
  bool wide = false;
  const uint64_t length = ReadStringLength(wide);
  if (!wide) {
    // Checked before the string is allocated, so that a damaged length cannot ask for a huge
    // buffer.
    if (length > BytesLeft()) Fail(CArchiveException::endOfFile);
    std::string bytes(length, '\0');
    ReadBytes(bytes.data(), bytes.size());
    return Cp932ToUtf16(bytes);
  }
  // Halving the bytes left avoids overflow in length * 2. The loop below reads the image directly
  // and relies on this check.
  if (length > BytesLeft() / 2) Fail(CArchiveException::endOfFile);
  std::u16string text(length, u'\0');
  const auto* p = reinterpret_cast<const unsigned char*>(m_image.data() + m_pos);
  for (size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  }
  m_pos += length * 2;
  return text;
}

std::string CArchive::ReadAnsiString() {
  // Remembered because the form is known only after the prefix is read; for the wide form the
  // position goes back and ReadString parses the whole string again.
  const size_t start = m_pos;
  bool wide = false;
  const uint64_t length = ReadStringLength(wide);
  if (wide) {
    m_pos = start;
    return Utf16ToCp932(ReadString());
  }
  if (length > BytesLeft()) Fail(CArchiveException::endOfFile);
  std::string bytes(length, '\0');
  ReadBytes(bytes.data(), bytes.size());
  return bytes;
}

// ---- objects, storing

uint32_t CArchive::TakeStoreIndex(const void* key) {
  // Classes and objects draw from one sequence. The first object of a new class uses two indexes,
  // class 1 and object 2; the next object of that class becomes 3.
  if (m_nextIndex > kMaxMapCount) Fail(CArchiveException::badIndex);
  const uint32_t index = m_nextIndex++;
  m_stored.emplace(key, index);
  return index;
}

void CArchive::WriteIndexTag(uint32_t index, bool isClass) {
  // Class 5 is written as 0x8005 and object 5 as 0x0005. Index 0x7FFF must take the long form: as
  // an object it would equal the escape, and as a class it would equal the new-class tag.
  if (index < kBigObjectTag) {
    WriteU16(static_cast<uint16_t>(isClass ? (kClassTag | index) : index));
    return;
  }
  WriteU16(kBigObjectTag);
  WriteU32(isClass ? (kBigClassTag | index) : index);
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
  assert(runtimeClass->IsSerializable());
  // A class is spelled out once; later objects of it carry only its index.
  if (auto it = m_stored.find(runtimeClass); it != m_stored.end()) {
    WriteIndexTag(it->second, true);
    return;
  }
  const size_t nameLength = std::strlen(runtimeClass->m_name);
  // Tag, schema, name length and name without a terminator, in the order in which ReadNewClass
  // takes them after the tag.
  WriteU16(kNewClassTag);
  WriteU16(runtimeClass->m_schema);
  WriteU16(static_cast<uint16_t>(nameLength));
  WriteBytes(runtimeClass->m_name, nameLength);
  // The loading side adds its entry at the same point, after the name. Both sides must number
  // alike or later references go astray.
  TakeStoreIndex(runtimeClass);
}

void CArchive::WriteObject(const CObject* object) {
  assert(IsStoring());
  if (object == nullptr) {
    WriteU16(kNullTag);
    return;
  }
  // Objects are known by address, so each must stay alive until storing ends; a new object at a
  // reused address would be written as a reference to the old one.
  if (auto it = m_stored.find(object); it != m_stored.end()) {
    WriteIndexTag(it->second, false);
    return;
  }
  WriteClass(object->GetRuntimeClass());
  // Numbered before its contents are written, so that whatever it contains can refer back to it
  // and nested objects take later indexes, as they do in ReadOwnedObject.
  TakeStoreIndex(object);
  // Serialize serves both directions; storing does not change the object.
  assert(m_nesting < kMaxNesting);
  ++m_nesting;
  const_cast<CObject*>(object)->Serialize(*this);
  --m_nesting;
}

// ---- objects, loading

void CArchive::AddLoadEntry(const LoadEntry& entry) {
  // The size is also the next index, since entry 0 is filled from the start.
  if (m_loaded.size() > kMaxMapCount) Fail(CArchiveException::badIndex);
  m_loaded.push_back(entry);
}

const CRuntimeClass* CArchive::ReadNewClass(uint16_t& schema) {
  schema = ReadU16();
  const uint16_t nameLength = ReadU16();
  // Must come before ReadBytes, because the name goes into a fixed buffer of that size.
  if (nameLength > CRuntimeClass::kMaxClassName) Fail(CArchiveException::badClass);
  char name[CRuntimeClass::kMaxClassName];
  ReadBytes(name, nameLength);
  // The buffer has no terminator, so the length travels with it.
  const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(std::string_view(name, nameLength));
  if (runtimeClass == nullptr || !runtimeClass->IsSerializable()) Fail(CArchiveException::badClass);
  if (!runtimeClass->m_versionable && schema != runtimeClass->m_schema) {
    Fail(CArchiveException::badSchema);
  }
  // Keeps the schema found in the file, not the program's own, so that later objects of this class
  // load under the schema they were stored with.
  AddLoadEntry({runtimeClass, nullptr, schema});
  return runtimeClass;
}

// Decodes one tag and leaves the position at whatever follows it. A new class is entered in the
// table on the way; an object's contents are left to the caller.
CArchive::Tag CArchive::ReadTag() {
  assert(IsLoading());
  const uint16_t tag = ReadU16();
  if (tag == kNewClassTag) {
    Tag result{Tag::NewClass};
    result.runtimeClass = ReadNewClass(result.schema);
    return result;
  }
  // Brings the short form into the 32-bit layout by moving the class bit up: 0x8005 becomes
  // 0x80000005, so one set of checks serves both forms.
  const uint32_t bigTag = tag == kBigObjectTag
                              ? ReadU32()
                              : ((static_cast<uint32_t>(tag & kClassTag) << 16) | (tag & 0x7FFF));
  const bool isClass = (bigTag & kBigClassTag) != 0;
  const uint32_t index = bigTag & ~kBigClassTag;
  if (!isClass && index == 0) return Tag{Tag::Null};
  if (index == 0 || index >= m_loaded.size()) Fail(CArchiveException::badIndex);
  const LoadEntry& entry = m_loaded[index];
  // The class bit must agree with the kind of entry, or a class index could be used as an object.
  if (isClass != (entry.runtimeClass != nullptr)) Fail(CArchiveException::badIndex);
  if (isClass) return Tag{Tag::KnownClass, entry.runtimeClass, nullptr, entry.schema};
  return Tag{Tag::Object, nullptr, entry.object};
}

std::unique_ptr<CObject> CArchive::ReadOwnedObject(const CRuntimeClass* expected) {
  const Tag tag = ReadTag();
  if (tag.kind == Tag::Null) return nullptr;
  if (tag.kind == Tag::Object) Fail(CArchiveException::badIndex);
  // Tested before anything is created; the typed overload's static_cast depends on it.
  if (!tag.runtimeClass->IsDerivedFrom(expected)) Fail(CArchiveException::badClass);
  if (m_nesting >= kMaxNesting) Fail(CArchiveException::genericException);
  std::unique_ptr<CObject> object = tag.runtimeClass->CreateObject();
  // Entered before Serialize, so that contents can refer to their container and the numbering
  // matches WriteObject. The entry does not own the object.
  AddLoadEntry({nullptr, object.get(), tag.schema});
  // Serialize may load nested objects, which set their own schema. Restoring this one lets the
  // outer object still ask for its schema after reading a child.
  const uint16_t outerSchema = m_loadingSchema;
  m_loadingSchema = tag.schema;
  ++m_nesting;
  object->Serialize(*this);
  --m_nesting;
  m_loadingSchema = outerSchema;
  return object;
}

CObject* CArchive::ReadObjectReference(const CRuntimeClass* expected) {
  const Tag tag = ReadTag();
  if (tag.kind == Tag::Null) return nullptr;
  if (tag.kind != Tag::Object) Fail(CArchiveException::badIndex);
  // The typed overload casts without a check of its own, so the class is verified here.
  if (!tag.object->IsKindOf(expected)) Fail(CArchiveException::badClass);
  return tag.object;
}

}  // namespace taruvo
