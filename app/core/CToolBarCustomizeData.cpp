// The toolbar catalogue, the layout and TOOLBARS.DAT.
#include "app/core/CToolBarCustomizeData.h"

#include <algorithm>
#include <charconv>

#include "app/core/SettingsTextFile.h"
#include "foundation/NumberText.h"
#include "platform/CArchive.h"
#include "platform/WideText.h"

namespace taruvo {

namespace {

// Keeps a toolbar layout as a list of numbers, each a position in the fixed catalogue or a marker
// for a separator or a bar break, and converts it to and from text. The text names buttons by
// command id, so FindButton translates on the way in and GetButtonId on the way out. Settings file
// and archive share this text: FormatText writes it, and ReadLines parses it and then adds the
// buttons that earlier versions of the text lack. Bars cuts the finished list into separate
// toolbars.
struct CatalogueEntry {
  std::uint32_t id;
  std::u16string_view name;
};

// Layouts in memory hold positions in this table while saved text holds ids, so reordering rows
// leaves saved layouts intact but changes the meaning of any position kept in memory. With fewer
// rows than kCatalogueCount the rest would silently become entries with id 0 and no name.
constexpr CatalogueEntry kCatalogue[CToolBarCustomizeData::kCatalogueCount] = {
    {32910, u"ファイル-コントロールセンター"},
    {57643, u"編集-アンドゥ"},
    {57644, u"編集-リドゥ"},
    {57635, u"編集-切り取り"},
    {57634, u"編集-コピー"},
    {57637, u"編集-貼り付け"},
    {32836, u"編集-引用符つき貼り付け"},
    {32837, u"編集-ファイル貼り付け"},
    {32861, u"編集-文字列検索"},
    {32772, u"表示-ツリー"},
    {32885, u"表示-Rid'o Zed"},
    {32945, u"ベストテン-1"},
    {32946, u"ベストテン-2"},
    {32947, u"ベストテン-3"},
    {32948, u"ベストテン-4"},
    {32949, u"ベストテン-5"},
    {32950, u"ベストテン-6"},
    {32951, u"ベストテン-7"},
    {32952, u"ベストテン-8"},
    {32953, u"ベストテン-9"},
    {32954, u"ベストテン-10"},
    {32790, u"アクセス-ダウンロード予約"},
    {32784, u"アクセス-新規送信予約"},
    {32789, u"アクセス-返信予約"},
    {32787, u"アクセス-全員に返信予約"},
    {32843, u"アクセス-転送予約"},
    {32800, u"アクセス-予約確認"},
    {32793, u"アクセス-アクセス"},
    {32830, u"アクセス-タイマーアクセス"},
    {57669, u"状況依存のヘルプ"},
    {32844, u"表示-ブラウズモード-未読アーティクル"},
    {32845, u"表示-ブラウズモード-新規アーティクル"},
    {32846, u"表示-ブラウズモード-検索結果"},
    {32855, u"表示-ブラウズモード-チェック"},
    {32936, u"表示-ブラウズモード-スペード"},
    {32937, u"表示-ブラウズモード-ハート"},
    {32938, u"表示-ブラウズモード-クラブ"},
    {32939, u"表示-ブラウズモード-ダイヤ"},
    {32847, u"表示-ブラウズモード-保存アーティクル"},
    {32852, u"表示-ページで停止"},
    {32942, u"表示-タイトルのみのアーティクルをスキップ"},
    {32941, u"表示-戻る"},
    {32940, u"表示-進む"},
    {32889, u"表示-次のアーティクル急行"},
    {32849, u"表示-次のアーティクル"},
    {32851, u"表示-前のアーティクル"},
    {32858, u"表示-すぐ次のアーティクル"},
    {32856, u"表示-すぐ前のアーティクル"},
    {32862, u"表示-コメント先のアーティクル"},
    {32863, u"表示-メールウィンドウ下段のフォント-1"},
    {32864, u"表示-メールウィンドウ下段のフォント-2"},
    {34010, u"表示-メールウィンドウ下段のフォント-3"},
    {34011, u"表示-メールウィンドウ下段のフォント-4"},
};

constexpr std::uint32_t kDefaultLayout[] = {
    32910, 0, 57635, 57634, 57637, 0, 32861, 32772, 32885, 0, 32790, 32784, 32789,
    32787, 32843, 32793, 32830, 0, 32844, 32845, 32846, 32855, 32847, 32852, 0, 32941,
    32940, 0, 32849, 32851, 32858, 32856, 0, 32863, 32864, 0, 57669};

constexpr std::uint32_t kTreeId = 32772, kRidoZedId = 32885, kSearchId = 32861, kHelpId = 57669;
constexpr std::uint32_t kForwardId = 32843, kReplyAllId = 32787, kReplyId = 32789;
constexpr std::uint32_t kFont1Id = 32863, kFont2Id = 32864;

// Unsigned decimal at the start of the text (leading blanks allowed); 0
// without digits. Values beyond 32 bits read as no catalogue id.
std::uint32_t LeadingUnsigned(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Capping at 2^32 after each digit keeps the 64-bit value from wrapping, however long the
    // digit run is, and still marks it as too large: 4294967295 is returned as it is, 4294967296
    // ends as 1.
    value = std::min<std::uint64_t>(value * 10 + (text[i] - u'0'), 0xFFFFFFFFull + 1);
  }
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
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc()) return false;
    p = next;
  }
  // Copied only once all five numbers have parsed, so a line such as "10 20 30" leaves the
  // caller's earlier positions untouched.
  out = values;
  return true;
}

}  // namespace

CToolBarCustomizeData::CToolBarCustomizeData() { SetDefaultLayout(); }

std::uint32_t CToolBarCustomizeData::GetButtonId(int index) {
  if (index == kBreak) return kBreakId;
  if (index < 0 || index >= kCatalogueCount) return 0;
  return kCatalogue[index].id;
}

std::u16string_view CToolBarCustomizeData::GetButtonText(int index) {
  if (index < 0 || index >= kCatalogueCount) return {};
  return kCatalogue[index].name;
}

int CToolBarCustomizeData::FindButton(std::uint32_t commandId) {
  if (commandId == kSeparatorId) return kSeparator;
  if (commandId == kBreakId) return kBreak;
  for (int i = 0; i < kCatalogueCount; ++i) {
    if (kCatalogue[i].id == commandId) return i;
  }
  // An unknown id gets the same answer as 32910, the first row, so callers can't tell the two
  // apart.
  return 0;
}

CToolBarCustomizeData::Sizes CToolBarCustomizeData::GetSizes(int buttonSize) {
  return buttonSize == 1 ? Sizes{32, 31, 24, 23} : Sizes{24, 22, 16, 15};
}

void CToolBarCustomizeData::SetEntries(std::vector<int> entries) {
  if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
  m_entries = std::move(entries);
}

void CToolBarCustomizeData::SetButtonSize(int size) { m_buttonSize = size == 1 ? 1 : 0; }

void CToolBarCustomizeData::SetDefaultLayout() {
  m_entries.clear();
  for (std::uint32_t id : kDefaultLayout) m_entries.push_back(FindButton(id));
}

std::vector<std::vector<int>> CToolBarCustomizeData::Bars() const {
  std::vector<std::vector<int>> bars;
  std::vector<int> current;
  auto finish = [&] {
    const bool hasButton = std::any_of(current.begin(), current.end(), [](int e) { return e >= 0; });
    // A bar of separators alone is dropped and doesn't count towards kMaxBars. Button, break,
    // separator, break, button therefore gives two bars, not three.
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
  // The last bar has no break after it and would be lost without this call.
  finish();
  return bars;
}

void CToolBarCustomizeData::AppendEntry(int entry) {
  if (m_entries.size() < kMaxEntries) m_entries.push_back(entry);
}

int CToolBarCustomizeData::LastIndexOfCommand(std::uint32_t commandId) const {
  for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i) {
    // The check for a non-negative entry keeps separator and break markers from matching, whatever
    // id they translate to. Searching from the back makes the last copy count when a button
    // appears twice.
    if (GetButtonId(m_entries[i]) == commandId && m_entries[i] >= 0) return i;
  }
  return -1;
}

void CToolBarCustomizeData::InsertAt(int position, std::uint32_t commandId) {
  // A full layout takes no more entries: the last one gives way, so the
  // list never holds more than kMaxEntries whatever the upgrades insert.
  m_entries.insert(m_entries.begin() + position, FindButton(commandId));
  if (m_entries.size() > kMaxEntries) m_entries.resize(kMaxEntries);
}

// Adds the tree and forward buttons to a layout without a version, each only if absent, next to a
// related button. The tree goes before Rid'o Zed, else after the search, else before the help,
// else at the end; forward follows reply-to-all or reply and is left out when both are missing.
// Neighbours of the forward button are looked up after the tree went in, because that insertion
// may have shifted them.
void CToolBarCustomizeData::UpgradeUnversioned() {
  const int end = static_cast<int>(m_entries.size());
  if (LastIndexOfCommand(kTreeId) < 0) {
    if (int at = LastIndexOfCommand(kRidoZedId); at >= 0) {
      InsertAt(at, kTreeId);
    } else if (int after = LastIndexOfCommand(kSearchId); after >= 0) {
      InsertAt(after + 1, kTreeId);
    } else if (int help = LastIndexOfCommand(kHelpId); help >= 0) {
      InsertAt(help, kTreeId);
    } else {
      InsertAt(end, kTreeId);
    }
  }
  if (LastIndexOfCommand(kForwardId) < 0) {
    if (int after = LastIndexOfCommand(kReplyAllId); after >= 0) {
      InsertAt(after + 1, kForwardId);
    } else if (int reply = LastIndexOfCommand(kReplyId); reply >= 0) {
      InsertAt(reply + 1, kForwardId);
    }
  }
}

void CToolBarCustomizeData::InsertFontButtons() {
  const int help = LastIndexOfCommand(kHelpId);
  const int at = help >= 0 ? help : static_cast<int>(m_entries.size());
  // Both go in at the same position, so the second button must be inserted first: the first then
  // pushes it right, giving font 1, font 2, help.
  InsertAt(at, kFont2Id);
  InsertAt(at, kFont1Id);
}

void CToolBarCustomizeData::ReadLines(const std::vector<std::u16string>& lines) {
  m_entries.clear();
  int version = 0;
  for (std::u16string_view line : lines) {
    if (line.starts_with(u"Version=")) {
      version = WideToIntLenient(line.substr(8));
    } else if (line.starts_with(u"ButtonSize=")) {
      SetButtonSize(WideToIntLenient(line.substr(11)));
    } else if (line.starts_with(u"Button=")) {
      AppendEntry(FindButton(LeadingUnsigned(line.substr(7))));
    } else if (line.starts_with(u"BarPosition=")) {
      (void)ParseFivePositions(line.substr(12), barPositions);
    }
  }
  // The upgrades wait until every line is read, since they need the complete button list and the
  // Version line may stand anywhere. A missing version counts as 0 and gets both steps: a lone
  // "Button=32861" becomes 32861, 32772, 32863, 32864.
  if (version == 0) UpgradeUnversioned();
  if (version <= 1) InsertFontButtons();
}

std::u16string CToolBarCustomizeData::FormatText() const {
  // Version 2 tells ReadLines to skip both upgrades, so a button the user removed stays removed
  // after saving and loading.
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
    ar.WriteString(FormatText());
    return;
  }
  const std::u16string text = ar.ReadString();
  std::vector<std::u16string> lines;
  for (size_t start = 0; start < text.size();) {
    // When no newline is left, the search result is clamped to the text's length, so an
    // unterminated last line is still taken. A final newline adds no empty line.
    const size_t end = std::min(text.find(u'\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  ReadLines(lines);
}

bool LoadToolBars(const std::filesystem::path& dataFolder, CToolBarCustomizeData& layout) {
  const auto lines = ReadSettingsTextFile(dataFolder, kToolBarsFileName, "the default toolbar is used");
  // Without lines to read the layout isn't touched and keeps what the caller had in it.
  if (!lines) return false;
  layout.ReadLines(*lines);
  return true;
}

bool SaveToolBars(const std::filesystem::path& dataFolder, const CToolBarCustomizeData& layout) {
  return WriteSettingsTextFile(dataFolder, kToolBarsFileName, layout.FormatText());
}

}  // namespace taruvo
