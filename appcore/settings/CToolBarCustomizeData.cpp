// The toolbar catalogue, the layout and TOOLBARS.DAT.
#include "appcore/settings/CToolBarCustomizeData.h"

#include <algorithm>
#include <charconv>

#include "appcore/CommandIds.h"
#include "appcore/settings/SettingsTextFile.h"
#include "foundation/text/NumberText.h"
#include "platform/archive/CArchive.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// A layout in memory holds positions in this table, while the settings text holds the ids.
struct CatalogueEntry {
  std::uint32_t id;
  std::u16string_view name;
};

// Rows can be reordered without changing what a saved layout means, because files name buttons by
// id. The first row is special: FindButton falls back to it for an id it doesn't know.
constexpr CatalogueEntry kCatalogue[CToolBarCustomizeData::kCatalogueCount] = {
    {kCmdControlCenter, u"ファイル-コントロールセンター"},
    {kCmdUndo, u"編集-アンドゥ"},
    {kCmdRedo, u"編集-リドゥ"},
    {kCmdCut, u"編集-切り取り"},
    {kCmdCopy, u"編集-コピー"},
    {kCmdPaste, u"編集-貼り付け"},
    {kCmdPasteQuoted, u"編集-引用符つき貼り付け"},
    {kCmdPasteFile, u"編集-ファイル貼り付け"},
    {kCmdFindText, u"編集-文字列検索"},
    {kCmdShowTree, u"表示-ツリー"},
    {kCmdShowRidoZed, u"表示-Rid'o Zed"},
    {kCmdOpenMailbox1, u"ベストテン-1"},
    {kCmdOpenMailbox2, u"ベストテン-2"},
    {kCmdOpenMailbox3, u"ベストテン-3"},
    {kCmdOpenMailbox4, u"ベストテン-4"},
    {kCmdOpenMailbox5, u"ベストテン-5"},
    {kCmdOpenMailbox6, u"ベストテン-6"},
    {kCmdOpenMailbox7, u"ベストテン-7"},
    {kCmdOpenMailbox8, u"ベストテン-8"},
    {kCmdOpenMailbox9, u"ベストテン-9"},
    {kCmdOpenMailbox10, u"ベストテン-10"},
    {kCmdReserveDownload, u"アクセス-ダウンロード予約"},
    {kCmdReserveNewMail, u"アクセス-新規送信予約"},
    {kCmdReserveReply, u"アクセス-返信予約"},
    {kCmdReserveReplyToAll, u"アクセス-全員に返信予約"},
    {kCmdReserveForward, u"アクセス-転送予約"},
    {kCmdReviewReservations, u"アクセス-予約確認"},
    {kCmdAccess, u"アクセス-アクセス"},
    {kCmdTimerAccess, u"アクセス-タイマーアクセス"},
    {kCmdContextHelp, u"状況依存のヘルプ"},
    {kCmdBrowseUnread, u"表示-ブラウズモード-未読アーティクル"},
    {kCmdBrowseNew, u"表示-ブラウズモード-新規アーティクル"},
    {kCmdBrowseSearchResults, u"表示-ブラウズモード-検索結果"},
    {kCmdBrowseChecked, u"表示-ブラウズモード-チェック"},
    {kCmdBrowseSpade, u"表示-ブラウズモード-スペード"},
    {kCmdBrowseHeart, u"表示-ブラウズモード-ハート"},
    {kCmdBrowseClub, u"表示-ブラウズモード-クラブ"},
    {kCmdBrowseDiamond, u"表示-ブラウズモード-ダイヤ"},
    {kCmdBrowseSaved, u"表示-ブラウズモード-保存アーティクル"},
    {kCmdStopAtPage, u"表示-ページで停止"},
    {kCmdSkipTitleOnlyArticles, u"表示-タイトルのみのアーティクルをスキップ"},
    {kCmdBrowseBack, u"表示-戻る"},
    {kCmdBrowseForward, u"表示-進む"},
    {kCmdNextArticleExpress, u"表示-次のアーティクル急行"},
    {kCmdNextArticle, u"表示-次のアーティクル"},
    {kCmdPreviousArticle, u"表示-前のアーティクル"},
    {kCmdStraightToNextArticle, u"表示-すぐ次のアーティクル"},
    {kCmdStraightToPreviousArticle, u"表示-すぐ前のアーティクル"},
    {kCmdCommentedArticle, u"表示-コメント先のアーティクル"},
    {kCmdLowerPaneFont1, u"表示-メールウィンドウ下段のフォント-1"},
    {kCmdLowerPaneFont2, u"表示-メールウィンドウ下段のフォント-2"},
    {kCmdLowerPaneFont3, u"表示-メールウィンドウ下段のフォント-3"},
    {kCmdLowerPaneFont4, u"表示-メールウィンドウ下段のフォント-4"},
};

constexpr std::uint32_t kSeparatorEntry = CToolBarCustomizeData::kSeparatorId;

// One bar; each line of the list ends at a separator.
constexpr std::uint32_t kDefaultLayout[] = {
    kCmdControlCenter, kSeparatorEntry,
    kCmdCut, kCmdCopy, kCmdPaste, kSeparatorEntry,
    kCmdFindText, kCmdShowTree, kCmdShowRidoZed, kSeparatorEntry,
    kCmdReserveDownload, kCmdReserveNewMail, kCmdReserveReply, kCmdReserveReplyToAll,
    kCmdReserveForward, kCmdAccess, kCmdTimerAccess, kSeparatorEntry,
    kCmdBrowseUnread, kCmdBrowseNew, kCmdBrowseSearchResults, kCmdBrowseChecked,
    kCmdBrowseSaved, kCmdStopAtPage, kSeparatorEntry,
    kCmdBrowseBack, kCmdBrowseForward, kSeparatorEntry,
    kCmdNextArticle, kCmdPreviousArticle, kCmdStraightToNextArticle,
    kCmdStraightToPreviousArticle, kSeparatorEntry,
    kCmdLowerPaneFont1, kCmdLowerPaneFont2, kSeparatorEntry,
    kCmdContextHelp,
};

// Unsigned decimal at the start of the text (leading blanks allowed); 0
// without digits. Values beyond 32 bits read as no catalogue id.
std::uint32_t LeadingUnsigned(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Capping at 4294967296 after each digit keeps the 64-bit product from overflowing, however
    // long the digit run is.
    value = std::min<std::uint64_t>(value * 10 + (text[i] - u'0'), 0xFFFFFFFFull + 1);
  }
  // A plain cast would turn 4294967296 into 0, the answer for text without digits.
  return value > 0xFFFFFFFFull ? 1 : static_cast<std::uint32_t>(value);
}

// Exactly five blank-separated integers, else nothing.
bool ParseFivePositions(std::u16string_view text, std::array<std::int32_t, 5>& out) {
  const std::string narrow = Utf16ToUtf8(text);
  std::array<std::int32_t, 5> values{};
  const char* p = narrow.data();
  const char* end = p + narrow.size();
  for (std::int32_t& value : values) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    // from_chars skips no blanks itself, hence the loop before it. It also fails on a number that
    // doesn't fit 32 bits.
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc()) return false;
    p = next;
  }
  // Written only after all five numbers have parsed, so a line such as "10 20 30" leaves the
  // caller's earlier positions alone.
  out = values;
  return true;
}

}  // namespace

CToolBarCustomizeData::CToolBarCustomizeData() { SetDefaultLayout(); }

// The break mark is tested before the range check because it has an id of its own; other indexes
// outside the catalogue answer 0.
std::uint32_t CToolBarCustomizeData::GetButtonId(int index) {
  if (index == kBreak) return kBreakId;
  if (index < 0 || index >= kCatalogueCount) return 0;
  return kCatalogue[index].id;
}

std::u16string_view CToolBarCustomizeData::GetButtonText(int index) {
  if (index < 0 || index >= kCatalogueCount) return {};
  return kCatalogue[index].name;
}

// The separator and the break are no catalogue rows, so they are matched first. An unknown id
// answers 0, which is the index of the control center button and not a failure value.
int CToolBarCustomizeData::FindButton(std::uint32_t commandId) {
  if (commandId == kSeparatorId) return kSeparator;
  if (commandId == kBreakId) return kBreak;
  for (int i = 0; i < kCatalogueCount; ++i) {
    if (kCatalogue[i].id == commandId) return i;
  }
  return 0;
}

CToolBarCustomizeData::Sizes CToolBarCustomizeData::GetSizes(int buttonSize) {
  return buttonSize == 1 ? Sizes{32, 31, 24, 23} : Sizes{24, 22, 16, 15};
}

void CToolBarCustomizeData::SetEntries(std::vector<int> entries) {
  // Entries past the limit are dropped from the end, so the front of the layout keeps its order.
  if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
  m_entries = std::move(entries);
}

// Any value but 1 becomes 0, which also settles odd numbers read from a settings line.
void CToolBarCustomizeData::SetButtonSize(int size) { m_buttonSize = size == 1 ? 1 : 0; }

void CToolBarCustomizeData::SetDefaultLayout() {
  m_entries.clear();
  // The default list is written in command ids and turned into catalogue indexes here, so it
  // doesn't depend on the order of the table.
  for (std::uint32_t id : kDefaultLayout) m_entries.push_back(FindButton(id));
}

// Cuts the flat entry list into bars at the break marks. A stretch without a button is dropped, so
// button, break, separator, break, button gives two bars, not three. Separators stay inside their
// bar, and bars beyond kMaxBars are left out of the result though their entries remain in the
// layout.
std::vector<std::vector<int>> CToolBarCustomizeData::Bars() const {
  std::vector<std::vector<int>> bars;
  std::vector<int> current;
  auto finish = [&] {
    const bool hasButton = std::any_of(current.begin(), current.end(), [](int e) { return e >= 0; });
    if (hasButton && bars.size() < kMaxBars) bars.push_back(current);
    current.clear();
  };
  for (int entry : m_entries) {
    if (entry == kBreak) {
      finish();
    } else {
      current.push_back(entry);
    }
  }
  // The last bar has no break after it, so it is closed here.
  finish();
  return bars;
}

void CToolBarCustomizeData::AppendEntry(int entry) {
  if (m_entries.size() < kMaxEntries) m_entries.push_back(entry);
}

int CToolBarCustomizeData::LastIndexOfCommand(std::uint32_t commandId) const {
  for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i) {
    // Negative entries are marks, not buttons. GetButtonId answers 0 for an index outside the
    // catalogue, so without the second test a search for id 0 could match one.
    if (GetButtonId(m_entries[i]) == commandId && m_entries[i] >= 0) return i;
  }
  return -1;
}

// Position may run from 0 up to the number of entries, where it appends. Entries from there on
// shift by one, so indexes found earlier must be adjusted or looked up again.
void CToolBarCustomizeData::InsertAt(int position, std::uint32_t commandId) {
  // A full layout takes no more entries: the last one gives way, so the
  // list never holds more than kMaxEntries whatever the upgrades insert.
  m_entries.insert(m_entries.begin() + position, FindButton(commandId));
  if (m_entries.size() > kMaxEntries) m_entries.resize(kMaxEntries);
}

// Gives a layout without a version the tree and forward buttons if it lacks them, each next to a
// related button. The tree button goes before Rid'o Zed, else after the text search, else before
// the help button, else at the end.
void CToolBarCustomizeData::UpgradeUnversioned() {
  const int end = static_cast<int>(m_entries.size());
  if (LastIndexOfCommand(kCmdShowTree) < 0) {
    if (int at = LastIndexOfCommand(kCmdShowRidoZed); at >= 0) {
      InsertAt(at, kCmdShowTree);
    } else if (int after = LastIndexOfCommand(kCmdFindText); after >= 0) {
      InsertAt(after + 1, kCmdShowTree);
    } else if (int help = LastIndexOfCommand(kCmdContextHelp); help >= 0) {
      InsertAt(help, kCmdShowTree);
    } else {
      InsertAt(end, kCmdShowTree);
    }
  }
  // There is no last resort here: a layout with neither reply button stays without the forward
  // button.
  if (LastIndexOfCommand(kCmdReserveForward) < 0) {
    if (int after = LastIndexOfCommand(kCmdReserveReplyToAll); after >= 0) {
      InsertAt(after + 1, kCmdReserveForward);
    } else if (int reply = LastIndexOfCommand(kCmdReserveReply); reply >= 0) {
      InsertAt(reply + 1, kCmdReserveForward);
    }
  }
}

void CToolBarCustomizeData::InsertFontButtons() {
  const int help = LastIndexOfCommand(kCmdContextHelp);
  const int at = help >= 0 ? help : static_cast<int>(m_entries.size());
  // Both go in at the same position, so the second font is inserted first. With help at 10, font 2
  // takes 10 and then font 1 takes 10, which leaves font 1, font 2 and help at 10, 11 and 12.
  InsertAt(at, kCmdLowerPaneFont2);
  InsertAt(at, kCmdLowerPaneFont1);
}

// Replaces the entries completely, but the button size and bar positions keep their values when
// their lines are absent. Lines with other keys are skipped.
void CToolBarCustomizeData::ReadLines(const std::vector<std::u16string>& lines) {
  m_entries.clear();
  int version = 0;
  for (std::u16string_view line : lines) {
    if (line.starts_with(u"Version=")) {
      version = WideToIntLenient(line.substr(8));
    } else if (line.starts_with(u"ButtonSize=")) {
      SetButtonSize(WideToIntLenient(line.substr(11)));
    } else if (line.starts_with(u"Button=")) {
      // The equals sign is part of the prefix, so a ButtonSize line can't be taken for a button.
      AppendEntry(FindButton(LeadingUnsigned(line.substr(7))));
    } else if (line.starts_with(u"BarPosition=")) {
      (void)ParseFivePositions(line.substr(12), barPositions);
    }
  }
  // The upgrades search the finished list, so they wait until every line is read. Version 0 passes
  // through both steps, version 1 only through the second, and version 2 through neither. With no
  // lines at all, the result is the tree button followed by the two font buttons.
  if (version == 0) UpgradeUnversioned();
  if (version <= 1) InsertFontButtons();
}

std::u16string CToolBarCustomizeData::FormatText() const {
  // The version is written as 2 so that ReadLines runs no upgrade on this text; otherwise font
  // buttons the user had removed would come back at each load.
  std::string text = "Version=2\nButtonSize=" + std::to_string(m_buttonSize) + "\n";
  for (int entry : m_entries) text += "Button=" + std::to_string(GetButtonId(entry)) + "\n";
  text += "BarPosition=";
  for (std::size_t i = 0; i < barPositions.size(); ++i) {
    text += (i ? " " : "") + std::to_string(barPositions[i]);
  }
  text += "\n";
  return Utf8ToUtf16(text);
}

TARUVO_IMPLEMENT_SERIAL(CToolBarCustomizeData, CObject, 1)

void CToolBarCustomizeData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The archive carries the whole layout as one string in the settings file's format, so both
    // ways of loading share ReadLines and its upgrades.
    ar.WriteString(FormatText());
    return;
  }
  const std::u16string text = ar.ReadString();
  std::vector<std::u16string> lines;
  for (size_t start = 0; start < text.size();) {
    // A last line without a newline ends at the text's size, and a closing newline adds no empty
    // line: "a\nb" and "a\nb\n" both give two lines.
    const size_t end = std::min(text.find(u'\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  ReadLines(lines);
}

bool LoadToolBars(const std::filesystem::path& dataFolder, CToolBarCustomizeData& layout) {
  const auto lines = ReadSettingsTextFile(dataFolder, kToolBarsFileName, "the default toolbar is used");
  // The layout is untouched on this path, so a newly constructed one still holds the default
  // toolbar.
  if (!lines) return false;
  layout.ReadLines(*lines);
  return true;
}

bool SaveToolBars(const std::filesystem::path& dataFolder, const CToolBarCustomizeData& layout) {
  return WriteSettingsTextFile(dataFolder, kToolBarsFileName, layout.FormatText());
}

}  // namespace taruvo
