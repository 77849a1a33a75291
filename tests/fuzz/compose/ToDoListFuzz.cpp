// TODOLIST.DAT texts, damaged or crafted: loading never crashes, keeps no
// draft outside UPLOAD/ and no piece size out of range, and what it keeps
// writes back to a text that loads to the same list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoListFile.h"
#include "platform/text/WideText.h"

namespace {

taruvo::ToDoLoadReport LoadFuzzText(std::u16string_view text, taruvo::CToDoList& list) {
  taruvo::ToDoLoadReport report;
  size_t position = 0;
  taruvo::LoadToDoLines(
      [&](std::u16string& line) {
        if (position >= text.size()) return false;
        size_t end = text.find(u'\n', position);
        if (end == std::u16string_view::npos) end = text.size();
        line.assign(text.substr(position, end - position));
        position = end + 1;
        return true;
      },
      list, report);
  return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string input = taruvo::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  taruvo::CToDoList list;
  (void)LoadFuzzText(input, list);
  for (const auto& item : list.Items()) {
    const auto& send = dynamic_cast<const taruvo::CSendMailToDoItem&>(*item);
    if (send.File.find(u'/') != std::u16string::npos || send.File == u"..") std::abort();
    if (send.Frgsz > taruvo::kMaxFragmentSizeKb) std::abort();
    if ((send.Stat & (taruvo::CToDoItem::kEditing | taruvo::CToDoItem::kTaken)) != 0) std::abort();
  }
  const std::u16string text = taruvo::FormatToDoListText(list);
  taruvo::CToDoList again;
  (void)LoadFuzzText(text, again);
  if (again.Size() != list.Size() || taruvo::FormatToDoListText(again) != text) std::abort();
  return 0;
}
