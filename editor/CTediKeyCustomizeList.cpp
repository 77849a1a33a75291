// Key bindings, their archive form, the defaults and the dispatch.
#include "editor/CTediKeyCustomizeList.h"

#include <algorithm>

#include "editor/CTediEditor.h"
#include "editor/EditCommandCodes.h"
#include "foundation/VirtualKeys.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"

namespace taruvo {

// Maps a modifier and key pair to a list of command codes and runs that list on an editor.
// LoadEditKeyMap registers the archive classes, reads the saved list and falls back to
// MakeDefault; SaveEditKeyMap writes to the same file name under the same label. DispatchEditKey
// looks the pressed key up with FindBinding and runs its commands as one undo action, returning
// false when the key is left to the caller.
TARUVO_IMPLEMENT_SERIAL(CTediKeyCustomizeData, CObject, 0)
TARUVO_IMPLEMENT_SERIAL(CTediKeyCustomizeList, CObject, 0)

namespace {

constexpr uint16_t kKeyListSchema = 0;
constexpr uint16_t kKeyBindingSchema = 1;

}  // namespace

// Both branches must keep the same field order, because the schema number is read but never used
// to choose a layout.
void CTediKeyCustomizeData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kKeyBindingSchema);
    ar.WriteU8(m_modifiers);
    ar.WriteU8(m_key);
    ar.WriteCount(m_commands.size());
    for (uint16_t command : m_commands) ar.WriteU16(command);
    return;
  }
  (void)ar.ReadU16();  // any schema reads the same fields
  m_modifiers = ar.ReadU8();
  m_key = ar.ReadU8();
  const uint64_t count = ar.ReadCount(2);
  m_commands.clear();
  // The count comes from the file, so the reservation is capped; a longer list still loads, with
  // the vector growing as entries are read.
  m_commands.reserve(static_cast<size_t>(std::min<uint64_t>(count, kArchiveReserveLimit)));
  for (uint64_t i = 0; i < count; ++i) m_commands.push_back(ar.ReadU16());
}

void CTediKeyCustomizeList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kKeyListSchema);
    WriteObjectList(ar, m_bindings);
    return;
  }
  (void)ar.ReadU16();
  m_bindings = ReadObjectList<CTediKeyCustomizeData>(ar);
  // FindBinding and Copy dereference each entry unchecked, so null objects must not stay in the
  // list.
  std::erase(m_bindings, nullptr);
  m_loaded = 1;
}

// Makes new binding objects, so later changes to one list do not reach the other. source must be a
// different list, since the bindings here are cleared before it is read.
void CTediKeyCustomizeList::Copy(const CTediKeyCustomizeList& source) {
  m_bindings.clear();
  m_loaded = source.m_loaded;
  for (const auto& binding : source.m_bindings) {
    m_bindings.push_back(std::make_unique<CTediKeyCustomizeData>(*binding));
  }
}

// Modifiers must match exactly: a Ctrl+Z entry does not answer Ctrl+Shift+Z. The first of two
// equal entries wins. The list owns the result, which is valid only while that entry stays in it.
const CTediKeyCustomizeData* CTediKeyCustomizeList::FindBinding(uint8_t modifiers, uint8_t key) const {
  for (const auto& binding : m_bindings) {
    if (binding->m_modifiers == modifiers && binding->m_key == key) return binding.get();
  }
  return nullptr;
}

// Letter keys are given as capitals because their virtual key codes equal the ASCII capitals. A
// selecting move is kExtendPrefix followed by the plain move, which DispatchEditKey joins.
std::unique_ptr<CTediKeyCustomizeList> CTediKeyCustomizeList::MakeDefault() {
  using namespace editcmd;
  struct DefaultBinding {
    uint8_t modifiers;
    uint8_t key;
    std::vector<uint16_t> commands;
  };
  const uint8_t S = kKeyShift, C = kKeyCtrl, A = kKeyAlt;
  const DefaultBinding kDefaults[] = {
      {0, vk::kBack, {kBackspace}},
      {S, vk::kBack, {kBackspace}},
      {A, vk::kBack, {kUndo}},
      {0, vk::kEscape, {kClearSelection}},
      {0, vk::kPrior, {kPageUp}},
      {S, vk::kPrior, {kExtendPrefix, kPageUp}},
      {0, vk::kNext, {kPageDown}},
      {S, vk::kNext, {kExtendPrefix, kPageDown}},
      {0, vk::kEnd, {kLineEnd}},
      {C, vk::kEnd, {kTextEnd}},
      {S, vk::kEnd, {kExtendPrefix, kLineEnd}},
      {static_cast<uint8_t>(S | C), vk::kEnd, {kExtendPrefix, kTextEnd}},
      {0, vk::kHome, {kLineStart}},
      {C, vk::kHome, {kTextStart}},
      {S, vk::kHome, {kExtendPrefix, kLineStart}},
      {static_cast<uint8_t>(S | C), vk::kHome, {kExtendPrefix, kTextStart}},
      {0, vk::kLeft, {kLeft}},
      {C, vk::kLeft, {kPreviousWord}},
      {S, vk::kLeft, {kExtendPrefix, kLeft}},
      {static_cast<uint8_t>(S | C), vk::kLeft, {kExtendPrefix, kPreviousWord}},
      {0, vk::kUp, {kUp}},
      {S, vk::kUp, {kExtendPrefix, kUp}},
      {0, vk::kRight, {kRight}},
      {C, vk::kRight, {kNextWord}},
      {S, vk::kRight, {kExtendPrefix, kRight}},
      {static_cast<uint8_t>(S | C), vk::kRight, {kExtendPrefix, kNextWord}},
      {0, vk::kDown, {kDown}},
      {S, vk::kDown, {kExtendPrefix, kDown}},
      {C, vk::kInsert, {kCopy}},
      {S, vk::kInsert, {kPaste}},
      {0, vk::kDelete, {kDelete}},
      {S, vk::kDelete, {kCut}},
      {C, 'X', {kCut}},
      {C, 'C', {kCopy}},
      {C, 'V', {kPaste}},
      {C, 'Y', {kRedo}},
      {C, 'Z', {kUndo}},
  };
  auto list = std::make_unique<CTediKeyCustomizeList>();
  for (const DefaultBinding& binding : kDefaults) {
    list->m_bindings.push_back(
        std::make_unique<CTediKeyCustomizeData>(binding.modifiers, binding.key, binding.commands));
  }
  return list;
}

void RegisterEditorClasses() {
  RegisterArchiveClass(CTediKeyCustomizeData::kRuntimeClass);
  RegisterArchiveClass(CTediKeyCustomizeList::kRuntimeClass);
}

// Never returns null. Defaults replace only a list that could not be loaded; one that loads with
// no bindings is kept empty.
std::unique_ptr<CTediKeyCustomizeList> LoadEditKeyMap(const std::filesystem::path& dataFolder) {
  RegisterEditorClasses();
  std::unique_ptr<CTediKeyCustomizeList> list = LoadGuardedObjectFile<CTediKeyCustomizeList>(
      dataFolder / std::filesystem::path(CTediKeyCustomizeList::kFileName), CTediKeyCustomizeList::kLabel);
  if (!list) return CTediKeyCustomizeList::MakeDefault();
  return list;
}

bool SaveEditKeyMap(const std::filesystem::path& dataFolder, const CTediKeyCustomizeList& list) {
  return SaveGuardedObjectFile(dataFolder / std::filesystem::path(CTediKeyCustomizeList::kFileName), list,
                               CTediKeyCustomizeList::kLabel);
}

bool DispatchEditKey(CTediEditor& editor, const CTediKeyCustomizeList& keyMap, uint8_t modifiers, uint32_t key) {
  // FindBinding takes an 8-bit key, so without this test 321 would be cut to 65 and act as 'A'.
  if (key > 255) return false;
  // Without Ctrl or Alt these keys type characters, so they are refused before the lookup, with
  // Shift too. A binding for plain or shifted A is therefore never reached.
  if ((modifiers & (kKeyCtrl | kKeyAlt)) == 0) {
    const bool types = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ||
                       (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9) || key == vk::kMultiply ||
                       key == vk::kAdd || key == vk::kSubtract || key == vk::kDecimal || key == vk::kDivide;
    if (types) return false;
  }
  const CTediKeyCustomizeData* binding = keyMap.FindBinding(modifiers, static_cast<uint8_t>(key));
  if (binding == nullptr) return false;
  // A lone undo or redo runs with no action opened around it, since it replays history instead of
  // recording edits. The key counts as handled even if there was nothing to undo.
  if (binding->m_commands.size() == 1 && binding->m_commands[0] == editcmd::kUndo) {
    editor.UndoAction();
    return true;
  }
  if (binding->m_commands.size() == 1 && binding->m_commands[0] == editcmd::kRedo) {
    editor.RedoAction();
    return true;
  }
  editor.BeginUndoAction();
  bool extend = false;
  for (uint16_t command : binding->m_commands) {
    editor.RunCommand(command, extend);
    // The prefix reaches just the next command. For {kExtendPrefix, kLeft}, the prefix runs with
    // extend false, kLeft with true, and a third command would get false again.
    extend = command == editcmd::kExtendPrefix;
  }
  editor.EndUndoAction();
  return true;
}

}  // namespace taruvo
