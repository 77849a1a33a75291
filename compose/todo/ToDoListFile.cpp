// Writing and reading TODOLIST.DAT.
#include "compose/todo/ToDoListFile.h"

#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoEnvironment.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/text/NumberText.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Turns the to-do list into text blocks and back, and moves that text through a CTripleFile.
// Saving formats the whole list into one string before anything is written, then commits it.
// Loading pulls lines through a callback, builds one item per block, lets the item parse its own
// fields and only then decides whether it may enter the list. Refusals and unknown lines are
// counted in a tally that lasts for one load and is turned into messages at its end.
constexpr std::u16string_view kBlockStart = u"SendMail:";
constexpr std::u16string_view kBlockEnd = u"/";
// Refused items are named one by one up to this many; the rest are counted.
constexpr size_t kNamedRefusals = 10;

struct ToDoLoadTally {
  size_t unknownLines = 0;
  size_t refused = 0;
};

// A draft name must stay a plain name inside UPLOAD/.
bool IsPlainDraftName(std::u16string_view name) {
  // These two names contain no separator, so the loop below would let them through. An empty name
  // passes.
  if (name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c == u'/' || c == u'\\' || c < 0x20) return false;
  }
  return true;
}

// An attachment the user chose: a whole path without "..", and nothing of
// the data folder's own files (only what forwarding stored in UPLOAD/).
bool IsChosenAttachment(std::u16string_view text, const ToDoEnvironment& env) {
  const std::filesystem::path path = PathFromWide(text);
  if (!path.is_absolute()) return false;
  for (const auto& part : path) {
    if (part == "..") return false;
  }
  // Without a data folder there are no own files to keep out, so an absolute path without ".." is
  // enough.
  if (env.dataFolder.empty()) return true;
  const std::filesystem::path data = env.dataFolder.lexically_normal();
  const std::filesystem::path relative = path.lexically_normal().lexically_relative(data);
  const bool insideData = !relative.empty() && *relative.begin() != "..";
  return !insideData || (relative.begin() != relative.end() && *relative.begin() == "UPLOAD" &&
                         std::distance(relative.begin(), relative.end()) > 1);
}

std::u16string ItemName(const CSendMailToDoItem& item) { return u"「" + item.Title + u"」"; }

// False when the item must not enter the list.
bool AcceptLoadedItem(CSendMailToDoItem& item, ToDoLoadReport& report, ToDoLoadTally& tally) {
  const ToDoEnvironment& env = CurrentToDoEnvironment();
  std::u16string refusedPath;
  if (!IsPlainDraftName(item.File)) refusedPath = item.File;
  for (const std::u16string& path : item.Attach) {
    // The first bad path is kept for the message; once one is found, the remaining attachments are
    // not checked.
    if (refusedPath.empty() && !IsChosenAttachment(path, env)) refusedPath = path;
  }
  if (!refusedPath.empty()) {
    // The count goes on past the limit because the summary needs it: 13 refusals give 10 named
    // messages and one that says 3 more.
    if (++tally.refused <= kNamedRefusals) {
      report.messages.push_back(u"予約" + ItemName(item) + u"は、送信できないファイル " + refusedPath +
                                u" を指しているため読み込みませんでした。");
    }
    return false;
  }
  // Unlike a bad path, an oversized piece does not cost the user the item: it is loaded unsplit
  // and put on hold.
  if (item.Frgsz > kMaxFragmentSizeKb) {
    report.messages.push_back(u"予約" + ItemName(item) + u"の分割サイズ " + DecimalText(item.Frgsz) +
                              u" KB は大きすぎます。分割なしにして保留にしました。");
    item.Frgsz = 0;
    item.Pend = CToDoItem::kHeld;
  }
  return true;
}

void SummarizeToDoLoad(const ToDoLoadTally& tally, ToDoLoadReport& report) {
  if (tally.refused > kNamedRefusals) {
    report.messages.push_back(u"ほかに " + DecimalText(static_cast<long long>(tally.refused - kNamedRefusals)) +
                              u" 件の予約を読み込みませんでした。");
  }
  if (tally.unknownLines > 0) {
    report.messages.push_back(u"TODOLIST.DAT の認識できない行 " +
                              DecimalText(static_cast<long long>(tally.unknownLines)) + u" 行を読み飛ばしました。");
  }
}

}  // namespace

std::u16string FormatToDoListText(const CToDoList& list) {
  std::u16string text;
  for (const auto& item : list.Items()) {
    text += kBlockStart;
    text += u'\n';
    item->WriteFields(text);
    text += kBlockEnd;
    text += u'\n';
  }
  return text;
}

Outcome SaveToDoList(const CToDoList& list, const std::filesystem::path& dataFolder) {
  const std::filesystem::path path = dataFolder / "TODOLIST.DAT";
  CTripleFile file;
  if (!file.Open(path, 1, u"")) return Failure{path, u" ファイルを書き込めません。"};
  file.WriteText(FormatToDoListText(list));
  // The text counts as saved only once Commit has succeeded, so its result matters as much as that
  // of Open.
  if (!file.Commit()) return Failure{path, u" ファイルを書き込めません。"};
  return {};
}

void LoadToDoLines(const std::function<bool(std::u16string&)>& nextLine, CToDoList& list, ToDoLoadReport& report) {
  ToDoLoadTally tally;
  std::u16string line;
  // pending tells whether line holds a line that is still to be looked at; it turns false when the
  // input ends.
  bool pending = nextLine(line);
  while (pending) {
    // Lines outside a block are passed over without being counted as unknown.
    if (line != kBlockStart) {
      pending = nextLine(line);
      continue;
    }
    auto item = std::make_unique<CSendMailToDoItem>();
    // pending is tested before the text, because at the end of the input line may still hold old
    // content. The end of the input closes a block just as "/" does.
    while ((pending = nextLine(line)) && line != kBlockEnd) {
      if (!item->ParseField(line)) ++tally.unknownLines;
    }
    if (pending) pending = nextLine(line);
    if (AcceptLoadedItem(*item, report, tally)) list.AddItem(std::move(item));
  }
  SummarizeToDoLoad(tally, report);
}

ToDoLoadReport LoadToDoList(CToDoList& list, const std::filesystem::path& dataFolder) {
  const std::filesystem::path path = dataFolder / "TODOLIST.DAT";
  ToDoLoadReport report;
  CTripleFile file;
  if (!file.Open(path, 0, u"")) {
    // Whatever is left of a damaged list stays for the user to recover.
    if (AnyGenerationExists(path)) (void)KeepGenerationsAside(path);
    return report;
  }
  // Set as soon as the file could be opened, so a list without items still counts as read.
  report.fileRead = true;
  LoadToDoLines([&](std::u16string& next) { return file.ReadTextLine(next); }, list, report);
  return report;
}

}  // namespace taruvo
