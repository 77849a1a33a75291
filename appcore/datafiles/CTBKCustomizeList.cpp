// One-key bindings: their archive form, the defaults, the clean-up after a
// load and the lookup of a key-down.
#include "appcore/datafiles/CTBKCustomizeList.h"

#include <algorithm>

#include "foundation/CKeyToChar.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CTBKCustomizeData, CObject, 1)
TARUVO_IMPLEMENT_SERIAL(CTBKCustomizeList, CObject, 1)

namespace {

// Heads every stored binding. Serialize compares the number it reads with 2 to decide whether
// flags and pane sequences follow, so a further field needs a higher schema and its own check on
// reading.
constexpr uint16_t kBrowseKeySchema = 2;

void WriteBrowseKeyCodes(CArchive& ar, const std::vector<uint32_t>& codes) {
  ar.WriteCount(codes.size());
  for (const uint32_t code : codes) ar.WriteU32(code);
}

// Reads a whole sequence (the archive stays in step) but keeps only the
// first kMaxCodes codes.
std::vector<uint32_t> ReadBrowseKeyCodes(CArchive& ar) {
  const uint64_t count = ar.ReadCount(4);
  std::vector<uint32_t> codes;
  // The count comes from the file, so the reservation is capped: a count of 5000 reserves 1024
  // places, reads 5000 codes and keeps the first 1024.
  codes.reserve(static_cast<size_t>(std::min<uint64_t>(count, CTBKCustomizeData::kMaxCodes)));
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t code = ar.ReadU32();
    if (codes.size() < CTBKCustomizeData::kMaxCodes) codes.push_back(code);
  }
  return codes;
}

bool IsLowerLetter(uint8_t c) { return c >= 'a' && c <= 'z'; }

// Keys that only modify or lock: never a binding of their own when the
// characters come from the keyboard state.
bool IsModifierOrLockKey(uint32_t key) {
  return key == 16 || key == 17 || key == 18 || key == 20 || key == 21 || key == 144 || (key >= 160 && key <= 165);
}

// The table is built at the first lookup and shared by all later ones.
const CKeyToChar& BrowseKeyCharacters() {
  static const CKeyToChar table;
  return table;
}

}  // namespace

// Shift plus Ctrl (0x18) with 'N' is stored as 0x08, while the same modifiers with character 0 and
// a virtual key stay 0x18, because FindKeyBinding compares a named key's modifiers exactly.
CTBKCustomizeData::CTBKCustomizeData(uint8_t modifiers, uint8_t character, uint8_t virtualKey)
    : m_modifiers(character != 0 ? static_cast<uint8_t>(modifiers & ~kOneKeyShift) : modifiers),
      m_character(character),
      m_virtualKey(virtualKey) {}

// The order of the writes is the file format, and the reads below must follow it step by step.
void CTBKCustomizeData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kBrowseKeySchema);
    ar.WriteU8(m_modifiers);
    ar.WriteU8(m_character);
    ar.WriteU8(m_virtualKey);
    WriteBrowseKeyCodes(ar, m_common);
    ar.WriteU8(m_flags);
    WriteBrowseKeyCodes(ar, m_title);
    WriteBrowseKeyCodes(ar, m_text);
    WriteBrowseKeyCodes(ar, m_icon);
    return;
  }
  const uint16_t schema = ar.ReadU16();
  m_modifiers = ar.ReadU8();
  m_character = ar.ReadU8();
  m_virtualKey = ar.ReadU8();
  m_common = ReadBrowseKeyCodes(ar);
  // Reset before the schema check, so that an older record read into a used object leaves no flags
  // or pane sequences behind. PerPane() is then false and SequenceFor gives the common sequence.
  m_flags = 0;
  m_title.clear();
  m_text.clear();
  m_icon.clear();
  // Older schemas end after the common sequence.
  if (schema < 2) return;
  m_flags = ar.ReadU8();
  m_title = ReadBrowseKeyCodes(ar);
  m_text = ReadBrowseKeyCodes(ar);
  m_icon = ReadBrowseKeyCodes(ar);
}

const std::vector<uint32_t>& CTBKCustomizeData::SequenceFor(Pane pane) const {
  // With the flag set, an empty pane sequence is returned as it is; the common one does not stand
  // in for it.
  if (!PerPane()) return m_common;
  switch (pane) {
    case kTitlePane: return m_title;
    case kIconPane: return m_icon;
    default: return m_text;
  }
}

void CTBKCustomizeList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteObjectList(ar, m_bindings);
    return;
  }
  m_bindings = ReadObjectList<CTBKCustomizeData>(ar);
  // The lookups and the clean-up dereference every binding without a check, so null entries must
  // go here.
  std::erase(m_bindings, nullptr);
  m_loaded = 1;
}

void CTBKCustomizeList::Copy(const CTBKCustomizeList& source) {
  // The source must be another list, since this one's bindings are cleared before the source's are
  // read. Pointers got earlier from the Find methods end here too.
  m_bindings.clear();
  m_loaded = source.m_loaded;
  for (const auto& binding : source.m_bindings) m_bindings.push_back(std::make_unique<CTBKCustomizeData>(*binding));
}

const CTBKCustomizeData* CTBKCustomizeList::FindCharBinding(uint8_t modifiers, uint8_t character) const {
  // Character 0 marks a named key's binding; without this return a search for 0 would match the
  // first named key with the same modifiers.
  if (character == 0) return nullptr;
  const uint8_t wanted = modifiers & ~kOneKeyShift;
  for (const auto& binding : m_bindings) {
    // A binding read from a file has not passed through the constructor's Shift removal, so its
    // modifiers are masked here as well.
    if (binding->m_character == character && (binding->m_modifiers & ~kOneKeyShift) == wanted) return binding.get();
  }
  return nullptr;
}

const CTBKCustomizeData* CTBKCustomizeList::FindKeyBinding(uint8_t modifiers, uint8_t virtualKey) const {
  for (const auto& binding : m_bindings) {
    if (binding->m_character == 0 && binding->m_modifiers == modifiers && binding->m_virtualKey == virtualKey) {
      return binding.get();
    }
  }
  return nullptr;
}

const CTBKCustomizeData* CTBKCustomizeList::FindKey(uint8_t modifiers, uint32_t virtualKey, int32_t keyToChar,
                                                    char32_t layoutChar) const {
  // Bindings hold the virtual key in one byte. Without this check, 300 would be cut to 44 and
  // could find another key's binding.
  if (virtualKey > 255) return nullptr;
  const auto key = static_cast<uint8_t>(virtualKey);
  if (keyToChar == 1 && IsModifierOrLockKey(virtualKey)) return nullptr;
  // Ctrl and Alt never change the character: Ctrl+N finds N's binding
  // with the Ctrl bit.
  const bool fromLayout = keyToChar == 1 && layoutChar != 0;
  // A layout character outside 0x20 to 0x7E becomes 0 and sends the key to the virtual-key lookup,
  // not to the program's table. Backspace typing 0x08 is thus found as virtual key 8.
  char character = fromLayout ? (layoutChar >= 0x20 && layoutChar <= 0x7E ? static_cast<char>(layoutChar) : '\0')
                              : BrowseKeyCharacters().KeyToChar(key, (modifiers & kOneKeyShift) != 0);
  if (character >= 0x20 && character <= 0x7E) {
    // Letter bindings are kept in upper case only, as CleanUpBrowseKeys drops the others. With
    // layoutChar 'n' and Ctrl, the search is for 'N' with 0x08.
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    return FindCharBinding(modifiers, static_cast<uint8_t>(character));
  }
  return FindKeyBinding(modifiers, key);
}

std::unique_ptr<CTBKCustomizeList> CTBKCustomizeList::MakeDefault() {
  struct Default {
    char character;
    std::vector<uint32_t> codes;
  };
  // Each default is a character without modifiers. Space alone has two codes, 20100 and then
  // 30100; the order in the vector is the order of the sequence.
  const Default defaults[] = {{' ', {20100, 30100}}, {'N', {30100}}, {'P', {30300}}, {'U', {20200}},
                              {'D', {20100}},        {'4', {30600}}, {'8', {30500}}, {'2', {30400}}};
  auto list = std::make_unique<CTBKCustomizeList>();
  for (const Default& d : defaults) {
    auto binding = std::make_unique<CTBKCustomizeData>(0, static_cast<uint8_t>(d.character), 0);
    binding->m_common = d.codes;
    list->m_bindings.push_back(std::move(binding));
  }
  return list;
}

void CleanUpBrowseKeys(CTBKCustomizeList& list) {
  // Codes are removed before the bindings are judged, so a binding that held nothing but the
  // obsolete code is empty by the time of the second step and is dropped.
  for (const auto& binding : list.m_bindings) {
    for (std::vector<uint32_t>* codes : {&binding->m_common, &binding->m_title, &binding->m_text, &binding->m_icon}) {
      std::erase(*codes, CTBKCustomizeData::kObsoleteCode);
    }
  }
  std::erase_if(list.m_bindings, [](const std::unique_ptr<CTBKCustomizeData>& b) {
    if (IsLowerLetter(b->m_character)) return true;
    // Only the sequences the binding can run count: a per-pane binding with three empty panes goes
    // even if its common sequence has codes, and one filled pane is enough to keep it.
    if (b->PerPane()) return b->m_title.empty() && b->m_text.empty() && b->m_icon.empty();
    return b->m_common.empty();
  });
}

void RegisterBrowseKeyClasses() {
  RegisterArchiveClass(CTBKCustomizeData::kRuntimeClass);
  RegisterArchiveClass(CTBKCustomizeList::kRuntimeClass);
}

std::unique_ptr<CTBKCustomizeList> LoadBrowseKeys(const std::filesystem::path& dataFolder) {
  // The classes must be registered before the archive is read, because reading creates the
  // bindings by class name.
  RegisterBrowseKeyClasses();
  std::unique_ptr<CTBKCustomizeList> list = LoadGuardedObjectFile<CTBKCustomizeList>(
      dataFolder / std::filesystem::path(CTBKCustomizeList::kFileName), CTBKCustomizeList::kLabel);
  // Callers get a list in either case, never null. The defaults skip the clean-up, having
  // upper-case letters and non-empty sequences already.
  if (!list) return CTBKCustomizeList::MakeDefault();
  CleanUpBrowseKeys(*list);
  return list;
}

bool SaveBrowseKeys(const std::filesystem::path& dataFolder, const CTBKCustomizeList& list) {
  return SaveGuardedObjectFile(dataFolder / std::filesystem::path(CTBKCustomizeList::kFileName), list,
                               CTBKCustomizeList::kLabel);
}

}  // namespace taruvo
