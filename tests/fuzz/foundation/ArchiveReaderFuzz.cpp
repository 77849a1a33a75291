// Feeds arbitrary bytes to the archive reader through a small graph of
// stored classes: nested lists, both string forms, counts, numbers and
// references back to earlier objects. Damage must end in CArchiveException.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"

namespace taruvo {

class CFuzzLeaf : public CObject {
  TARUVO_DECLARE_SERIAL(CFuzzLeaf)
 public:
  void Serialize(CArchive& ar) override {
    m_number = ar.ReadU32();
    m_text = ar.ReadString();
    m_bytes = ar.ReadAnsiString();
  }
  uint32_t m_number = 0;
  std::u16string m_text;
  std::string m_bytes;
};
TARUVO_IMPLEMENT_SERIAL(CFuzzLeaf, CObject, 0)

class CFuzzNode : public CObject {
  TARUVO_DECLARE_SERIAL(CFuzzNode)
 public:
  void Serialize(CArchive& ar) override {
    m_children = ReadObjectList<CObject>(ar);
    m_strings = ReadStringArray(ar);
    const uint64_t count = ar.ReadCount(2);
    for (uint64_t i = 0; i < count; ++i) m_refs.push_back(ar.ReadObjectReference<CObject>());
  }
  std::vector<std::unique_ptr<CObject>> m_children;
  std::vector<std::u16string> m_strings;
  std::vector<CObject*> m_refs;
};
TARUVO_IMPLEMENT_SERIAL_VERSIONABLE(CFuzzNode, CObject, 1)

}  // namespace taruvo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  static const bool registered = [] {
    RegisterArchiveClass(CFuzzLeaf::kRuntimeClass);
    RegisterArchiveClass(CFuzzNode::kRuntimeClass);
    return true;
  }();
  (void)registered;
  try {
    CArchive ar = CArchive::ForLoading(image);
    CFuzzNode root;
    root.Serialize(ar);
  } catch (const CArchiveException&) {
  }
  return 0;
}
