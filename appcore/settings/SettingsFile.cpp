// SETTING.DAT: one table of keys in the order they are written, each with
// the form that reads and writes it. Reading matches "key=" exactly at the
// start of a line; writing walks the table.
#include "appcore/settings/SettingsFile.h"

#include <chrono>
#include <system_error>
#include <unordered_map>
#include <variant>

#include "appcore/settings/SettingsValueForms.h"
#include "appcore/settings/StartPassword.h"
#include "appcore/settings/SystemColours.h"
#include "foundation/ProgramVersion.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/PasswordScramble.h"
#include "foundation/text/LineBreakDefaults.h"
#include "platform/text/Cp932.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Written in place of a password that now lives in the keyring.
constexpr std::u16string_view kKeyringMarker = u"[keyring]";

// The form picks the branch in ReadValue and in WriteValue, and it also fixes which member type
// the key must carry, since those branches ask Field for one particular type. A new form therefore
// needs a case in both switches and table entries with the matching member.
enum class Form {
  IntU,           // int written "%u"
  IntD,           // int written "%d"
  Text,
  List,           // TAB list
  Font,
  Decimal,        // "%f", clamped to 0..3 (only MesEditSpacing)
  Int64,          // "%I64d", taken only when a number was read
  Int4,           // TCC: up to four numbers, each replacing its value
  Placement,      // APSW, HVW
  Compose,        // MesEditSizeInfo
  Color,          // one colour
  Quad,           // four colours of their own
  PairShared,     // own pair, then the shared selection pair
  RasPassword,    // marker of the keyring (legacy: scrambled, moved to the keyring)
  RasPasswordOld, // legacy byte form, read only
  StartPassword,  // flag and hash
  StartInfo,      // legacy scrambled start-up password, read only
  StartInfoOld,   // its older byte form, read only
  DunLine,        // one line per dial-up entry
  DunLineOld,     // older dial-up entry line, read only
};

// Checked only on writing, so a Never key is still read. NotEmpty looks at a string member, Valid
// at a SettingsPlacement and NotZero at an int32_t; a key that pairs a condition with another
// member type throws in Written.
enum class When { Always, NotEmpty, Valid, NotZero, Never };

using Member = std::variant<std::monostate, int32_t AppSettings::*, std::u16string AppSettings::*,
                            std::vector<std::u16string> AppSettings::*, CFontSpecifier AppSettings::*,
                            double AppSettings::*, int64_t AppSettings::*, std::array<int32_t, 4> AppSettings::*,
                            SettingsPlacement AppSettings::*, ComposePlacement AppSettings::*,
                            ColorRef AppSettings::*, ColorQuad AppSettings::*, ColorPair AppSettings::*>;

// The name has no '=' and serves both as the lookup key and as the text written. The member stays
// empty for forms that work on fixed fields, such as StartPassword and RasPassword.
struct KeyDef {
  std::u16string_view name;
  Form form;
  Member member;
  When when = When::Always;
};

// The key text is made from the field's own name: INT_U(SASInterval) gives u"SASInterval" and
// &AppSettings::SASInterval. Renaming such a field thus renames its key, and lines in existing
// files would no longer be found.
#define INT_U(k) KeyDef{u## #k, Form::IntU, &AppSettings::k}
#define INT_D(k) KeyDef{u## #k, Form::IntD, &AppSettings::k}
#define TEXT(k) KeyDef{u## #k, Form::Text, &AppSettings::k}

// The fixed write order; the read-only legacy keys close the table.
const KeyDef kKeys[] = {
    INT_U(KeepRawLog), INT_U(AutoDeleteRawLog), INT_U(RawLogDuration), INT_D(FlushRawLog),
    INT_U(SaveOnUpdate), INT_U(SaveAllSettingsOnDisconnect), INT_U(SaveAllSettingsOnTimer), INT_U(SASInterval),
    INT_U(DeleteStxFile), TEXT(LastStxName), INT_U(NoArticleMessage), INT_U(ConfirmBeforeDelete),
    INT_U(ReservationMessage), INT_D(IMEControl), INT_D(IMEWorkAround), INT_D(IMEReconversion),
    INT_D(KanaControl), INT_D(KeyToChar), INT_U(UseExternalEditor), TEXT(EditorCommandLine),
    INT_U(StxFileCharSet), INT_U(PollFileUpdate), INT_U(IncludeOrigMes), INT_U(IncludeOrigMes2),
    INT_U(IncludeDefaultSel), INT_U(IncludeDefaultNosel), INT_U(WrapIncludeLines),
    INT_D(IncludeNoWrapClickableString), INT_D(IncludeMailHeader),
    {u"IncludeMailHeaderField", Form::List, &AppSettings::IncludeMailHeaderField},
    TEXT(FwdTitlePrefix), INT_D(FwdMethod), INT_D(FwdDistortionWarning), TEXT(FwdStartLine), TEXT(FwdEndLine),
    TEXT(FwdLeader), INT_D(FwdWrapLine), INT_D(FwdNoWrapClickableString), INT_D(FwdMailHeader),
    {u"FwdMailHeaderField", Form::List, &AppSettings::FwdMailHeaderField},
    INT_U(Clickable), INT_U(ClickedEMailAddress), INT_D(URLDecodeAlwaysUI), INT_D(MesEditColumns),
    INT_D(MesEditExtraColumns), INT_D(MesEditNoWrapClickableString), INT_D(MesEditInitCurPos), INT_D(MesEditTab),
    TEXT(MesEditBadForBegin), TEXT(MesEditBadForEnd), INT_D(MesEditShowNewline), INT_D(MesEditCheck2),
    INT_D(MesEditFormMode), INT_D(MesEditShowStatusBar), INT_D(MesEditEmulateEDIT), INT_D(MesEditClickable),
    INT_D(MesEditDragAndDrop), INT_D(MesEditRClick2), INT_D(MesEditAutoBackup), INT_D(MesEditAutoBackupDuration),
    INT_D(MesEditWheelSetting), INT_D(MesEditHalfPageScroll), INT_D(BeepOnAPEnd), TEXT(WaveFileAPEnd),
    INT_D(BeepOnNewMail), INT_D(BeepOnWindowSwitch), TEXT(WaveFileWindowSwitch), INT_D(BeepOnNoMoreArticle),
    TEXT(WaveFileNoMoreArticle), INT_D(MaxWindows), INT_D(RestoreWS), INT_D(MDIMaximized),
    {u"MesEditFont", Form::Font, &AppSettings::MesEditFont},
    {u"MesEditSpacing", Form::Decimal, &AppSettings::MesEditSpacing},
    {u"MesEditColor", Form::PairShared, &AppSettings::MesEditColor},
    {u"MesChkColor", Form::Quad, &AppSettings::MesChkColor},
    {u"MesEditClickableColor", Form::PairShared, &AppSettings::MesEditClickableColor},
    {u"MesEditIncludedColor", Form::PairShared, &AppSettings::MesEditIncludedColor},
    INT_D(MesEditSize),
    {u"MesEditSizeInfo", Form::Compose, &AppSettings::MesEditSizeInfo},
    INT_D(StopAtPage), INT_D(SkipTO),
    {u"Squelch", Form::Text, &AppSettings::Squelch, When::NotEmpty},
    TEXT(LastRunVersion), INT_D(WhosWhoOrder), INT_D(WhosWhoInfo2), INT_D(WhosWhoOutputTFCS), INT_D(MailEncoding),
    INT_D(MimeMailFragmentSize), INT_D(MimeMailFragment), TEXT(UserDirectory),
    {u"TCC", Form::Int4, &AppSettings::TCC},
    INT_D(TCCWheelSetting), TEXT(TCCWSD),
    {u"TimeClearNew", Form::Int64, &AppSettings::TimeClearNew},
    INT_U(TCCAutoHScroll), INT_U(TCCShowTip), INT_U(TCCAutoSelect), INT_U(TCCTreeBoxLarge),
    INT_U(TCCCloseTreeOnVLDblclk),
    {u"TCCFont", Form::Font, &AppSettings::TCCFont},
    {u"TCCColor", Form::Quad, &AppSettings::TCCColor},
    {u"TCCTreeColor", Form::Color, &AppSettings::TCCTreeColor},
    INT_U(ShellExecuteActionOpen), INT_D(SetDefaultMailerOnStartup), INT_D(SearchCondition), INT_U(FileOpenWarning),
    INT_U(EditorOpenWarning), INT_U(ClickThroughTip), INT_U(AddExt), INT_U(InitHideTree),
    INT_U(ShowShellExecuteError), INT_D(DecodeMailText),
    {u"APSW", Form::Placement, &AppSettings::APSW, When::Valid},
    INT_D(ShowAPSWindow), INT_D(ShowAPSWindowOnTimer), INT_D(CloseAPSWindow), INT_D(ForegroundOnNewMail),
    INT_D(TooManyMailWarning), INT_D(TooManyMailWarningThreshold), INT_D(CDIMail), INT_D(CDIToDo),
    INT_D(CDIClearNew), INT_D(CDIHangup),
    {u"StartPassword", Form::StartPassword, {}},
    INT_D(ShowToName), INT_D(DeleteToDoItem), INT_D(ToDoItemDuration),
    {u"HeaderViewerFont", Form::Font, &AppSettings::HeaderViewerFont},
    {u"HVW", Form::Placement, &AppSettings::HVW, When::Valid},
    {u"SendMailFont", Form::Font, &AppSettings::SendMailFont},
    INT_D(AutoDialUp), INT_D(InternetAutoDial), TEXT(RASUserName),
    {u"RASPasswordU", Form::RasPassword, {}},
    INT_D(OneRASInfo), INT_D(RASRetryWait), INT_D(RASRetryCount), INT_D(WaitAfterRAS), INT_D(NoRASOnLAN),
    INT_D(HoldRAS), INT_D(HoldRASAfterSend), TEXT(ConnectionName),
    {u"DUNPWDU", Form::DunLine, &AppSettings::DUNPWDU},
    INT_D(RecoverPoint), INT_D(RecoverPointGenerations), INT_D(OTFFormat), INT_D(OTFEncode), INT_D(OnlineThreads),
    INT_D(SearchThreads),
    {u"UCacheInitializePending", Form::IntD, &AppSettings::UCacheInitializePending, When::NotZero},
    {u"KeepUserMessageId", Form::IntD, &AppSettings::KeepUserMessageId, When::NotZero},
    {u"EquivalentServiceDomains", Form::Text, &AppSettings::EquivalentServiceDomains, When::NotEmpty},
    // Read only: the forms of older versions and of the Windows program.
    {u"StartInfoU", Form::StartInfo, {}, When::Never},
    {u"StartInfo", Form::StartInfoOld, {}, When::Never},
    {u"RASPassword", Form::RasPasswordOld, {}, When::Never},
    // Written back as read until the dial-up list takes the entries over.
    {u"DUNPWD", Form::DunLineOld, &AppSettings::DUNPWD, When::Never},
};

#undef INT_U
#undef INT_D
#undef TEXT

// Built once, on the first lookup. The views and pointers stay valid because the table is static
// too. emplace keeps the first of two equal names, so a duplicate entry would still be written but
// never reached by reading.
const std::unordered_map<std::u16string_view, const KeyDef*>& KeyIndex() {
  static const auto index = [] {
    std::unordered_map<std::u16string_view, const KeyDef*> map;
    for (const KeyDef& def : kKeys) map.emplace(def.name, &def);
    return map;
  }();
  return index;
}

// std::get selects by type, so T must be exactly the member type stored in the table entry; any
// other T throws std::bad_variant_access when the key is used, not when the program is built.
template <typename T>
T& Field(AppSettings& s, const KeyDef& def) {
  return s.*std::get<T AppSettings::*>(def.member);
}
template <typename T>
const T& Field(const AppSettings& s, const KeyDef& def) {
  return s.*std::get<T AppSettings::*>(def.member);
}

constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);
constexpr ColorRef kWindowText = kSystemWindowText;
constexpr ColorRef kWindow = kSystemWindow;
constexpr ColorRef kHighlightText = kSystemHighlightText;
constexpr ColorRef kHighlight = kSystemHighlight;

// The legacy start-up password layout: eight hex digits, a flag digit, the password.
void ApplyStartInfo(AppSettings& s, std::u16string_view plain, LoadSettingsResult& result) {
  // The first eight characters are skipped and the ninth is the flag, so nine is the least that
  // can be read. "000000001abc" gives an enabled flag and the password "abc".
  if (plain.size() < 9) return;
  s.StartPassword.enabled = (WideToIntLenient(plain.substr(8, 1)) & 1) != 0;
  // Only the hash enters the settings; the caller wipes the plain text once this returns.
  s.StartPassword.hash = HashStartPassword(plain.size() > 9 ? plain.substr(9) : std::u16string_view());
  result.legacyStartPassword = true;
}

// The legacy dial-up password: the text before the first LF, when that LF
// exists and is not the first character. Its line is kept verbatim, so that
// a save before a keyring takes the password does not lose it.
void ApplyRasPassword(AppSettings& s, const KeyDef& def, std::u16string_view value, std::u16string_view plain,
                      LoadSettingsResult& result) {
  size_t lf = plain.find(u'\n');
  if (lf == std::u16string_view::npos || lf == 0) return;
  // Wiped before the assignment below, which may move to a new buffer and release the old one with
  // its contents.
  WipeSecret(s.KeptScrambledDialUpLine);
  // The line is rebuilt under the key it came from, so a value read from RASPassword goes back as
  // RASPassword and not as RASPasswordU, whose scrambled form differs.
  s.KeptScrambledDialUpLine = std::u16string(def.name) + u"=" + std::u16string(value);
  // A file may hold both the wide and the byte form. The later line replaces the secret found
  // earlier, which keeps the secret in step with the kept line set just above and leaves one
  // dial-up entry to migrate.
  for (LegacySecret& found : result.legacySecrets)
    if (found.key.role == SecretRole::DialUpPassword) {
      WipeSecret(found.secret);
      found.secret.assign(plain.substr(0, lf));
      return;
    }
  LegacySecret& secret = result.legacySecrets.emplace_back();
  secret.key.role = SecretRole::DialUpPassword;
  secret.secret.assign(plain.substr(0, lf));
}

// Splits at the first comma: "1,abcd" enables the password with the hash "abcd", and further
// commas stay in the hash. Only the lowest bit of the number counts, so "2,abcd" reads as
// disabled. Without a comma nothing changes.
void ReadStartPassword(AppSettings& s, std::u16string_view value) {
  size_t comma = value.find(u',');
  if (comma == std::u16string_view::npos) return;
  s.StartPassword.enabled = (WideToIntLenient(value.substr(0, comma)) & 1) != 0;
  s.StartPassword.hash.assign(value.substr(comma + 1));
}

// Stores one value over what the settings already hold. Most forms replace, so the last of several
// equal keys wins, while the dial-up lines append. Range checks are left to CorrectAfterReading,
// because some of them need two keys that may come in either order.
void ReadValue(AppSettings& s, const KeyDef& def, std::u16string_view value, LoadSettingsResult& result) {
  switch (def.form) {
    case Form::IntU:
    case Form::IntD: Field<int32_t>(s, def) = WideToIntLenient(value); break;
    case Form::Text: Field<std::u16string>(s, def).assign(value); break;
    case Form::List: Field<std::vector<std::u16string>>(s, def) = ParseTabList(value); break;
    case Form::Font: Field<CFontSpecifier>(s, def) = CFontSpecifier(value); break;
    case Form::Decimal: Field<double>(s, def) = ScanDecimal(value); break;
    case Form::Int64:
      if (auto n = ScanInt64(value)) Field<int64_t>(s, def) = *n;
      break;
    case Form::Int4: {
      // At most four numbers come back, which keeps the index inside the array. Over the defaults
      // 0, -1, -1, 0 the value "5 7" gives 5, 7, -1, 0.
      std::vector<int32_t> n = ScanIntegers(value, 4);
      for (size_t i = 0; i < n.size(); ++i) Field<std::array<int32_t, 4>>(s, def)[i] = n[i];
      break;
    }
    case Form::Placement: ParsePlacement(value, Field<SettingsPlacement>(s, def)); break;
    case Form::Compose: Field<ComposePlacement>(s, def) = ParseComposePlacement(value); break;
    case Form::Color: Field<ColorRef>(s, def) = TextToColor(value); break;
    case Form::Quad: {
      ColorQuad& q = Field<ColorQuad>(s, def);
      (void)ParseFourColors(value, q.text, q.background, q.selectedText, q.selectedBackground);
      break;
    }
    case Form::PairShared: {
      // MesEditColor, MesEditClickableColor and MesEditIncludedColor all read their third and
      // fourth colours into the one MesEditSelectionColor, so the last of these lines in the file
      // decides the selection colours.
      ColorPair& own = Field<ColorPair>(s, def);
      (void)ParseFourColors(value, own.text, own.background, s.MesEditSelectionColor.text,
                            s.MesEditSelectionColor.background);
      break;
    }
    case Form::RasPassword:
      // The marker only records that the password is in the keyring; the password itself is not
      // fetched here. Other text is tried as the scrambled form, and if it cannot be unscrambled
      // the settings stay as they were.
      if (value == kKeyringMarker) {
        s.RASPasswordInKeyring = true;
      } else if (auto plain = UnscramblePasswordWide(value)) {
        ApplyRasPassword(s, def, value, *plain, result);
        // ApplyRasPassword has copied what it needs by now, so this temporary plain text need not
        // outlive the case.
        WipeSecret(*plain);
      }
      break;
    case Form::RasPasswordOld:
      if (auto bytes = UnscramblePassword(value)) {
        // The older form yields code page 932 bytes; decoding them to UTF-16 lets both forms share
        // ApplyRasPassword.
        std::u16string plain = Cp932ToUtf16(*bytes);
        ApplyRasPassword(s, def, value, plain, result);
        WipeSecret(plain);
      }
      break;
    case Form::StartPassword: ReadStartPassword(s, value); break;
    case Form::StartInfo:
      if (auto plain = UnscramblePasswordWide(value)) {
        ApplyStartInfo(s, *plain, result);
        WipeSecret(*plain);
      }
      break;
    case Form::StartInfoOld:
      if (auto bytes = UnscramblePassword(value)) {
        std::u16string plain = Cp932ToUtf16(*bytes);
        ApplyStartInfo(s, plain, result);
        WipeSecret(plain);
      }
      break;
    case Form::DunLine:
    // Each line adds one entry, which preserves the file's order. Applying the same text twice
    // without a reset between would hold every entry twice.
    case Form::DunLineOld: Field<std::vector<std::u16string>>(s, def).emplace_back(value); break;
  }
}

// Negative numbers come out as their unsigned 32-bit value, as "%u" prints them: -1 becomes
// 4294967295.
std::u16string FormatUnsignedInt(int32_t n) { return FormatUnsigned(static_cast<uint32_t>(n)); }

// The value text of one key; false when the line is not written.
bool WriteValue(const AppSettings& s, const KeyDef& def, std::u16string& out) {
  switch (def.form) {
    case Form::IntU: out = FormatUnsignedInt(Field<int32_t>(s, def)); return true;
    case Form::IntD: out = FormatSigned(Field<int32_t>(s, def)); return true;
    case Form::Text: out = Field<std::u16string>(s, def); return true;
    case Form::List: out = FormatTabList(Field<std::vector<std::u16string>>(s, def)); return true;
    case Form::Font: out = Field<CFontSpecifier>(s, def).ToText(); return true;
    case Form::Decimal: out = FormatDecimal(Field<double>(s, def)); return true;
    case Form::Int64: out = FormatSigned(Field<int64_t>(s, def)); return true;
    case Form::Int4: {
      const auto& n = Field<std::array<int32_t, 4>>(s, def);
      out = FormatSigned(n[0]) + u" " + FormatSigned(n[1]) + u" " + FormatSigned(n[2]) + u" " + FormatSigned(n[3]);
      return true;
    }
    case Form::Placement: out = FormatPlacement(Field<SettingsPlacement>(s, def)); return true;
    case Form::Compose: out = FormatComposePlacement(Field<ComposePlacement>(s, def)); return true;
    case Form::Color: out = ColorToText(Field<ColorRef>(s, def)); return true;
    case Form::Quad: {
      const ColorQuad& q = Field<ColorQuad>(s, def);
      out = FormatColorQuad(q.text, q.background, q.selectedText, q.selectedBackground);
      return true;
    }
    case Form::PairShared: {
      // The shared selection pair is repeated on each of the three lines. Since they all carry the
      // same values, the order in which they are read back does not matter for a file written
      // here.
      const ColorPair& own = Field<ColorPair>(s, def);
      out = FormatColorQuad(own.text, own.background, s.MesEditSelectionColor.text,
                            s.MesEditSelectionColor.background);
      return true;
    }
    // Without the flag the key is still written, with an empty value. SettingsText deals with a
    // kept scrambled line before it gets this far, so that line is not lost to the empty one.
    case Form::RasPassword: out = s.RASPasswordInKeyring ? std::u16string(kKeyringMarker) : u""; return true;
    case Form::StartPassword:
      out = (s.StartPassword.enabled ? u"1," : u"0,") + s.StartPassword.hash;
      return true;
    case Form::DunLine:
    case Form::DunLineOld:
    case Form::RasPasswordOld:
    case Form::StartInfo:
    case Form::StartInfoOld: return false;  // several lines or never written
  }
  return false;
}

// Decides whether a key gets a line at all. A key left out is read back as its default, so a
// condition must match that default: both NotZero keys are reset to 0, and leaving out a 0 loses
// nothing.
bool Written(const AppSettings& s, const KeyDef& def) {
  switch (def.when) {
    case When::Always: return true;
    case When::NotEmpty: return !Field<std::u16string>(s, def).empty();
    case When::Valid: return Field<SettingsPlacement>(s, def).valid;
    case When::NotZero: return Field<int32_t>(s, def) != 0;
    case When::Never: return false;
  }
  return false;
}

// The corrections reading makes after the last line. Every other value is
// stored as read and left to its consumer, which copes with any number.
void CorrectAfterReading(AppSettings& s) {
  // -1 is the mark ResetSettings leaves, so it is still here when the file had no IncludeOrigMes2
  // line. The value then follows IncludeOrigMes: 2 gives 2, and anything else gives 0.
  if (s.IncludeOrigMes2 == -1) s.IncludeOrigMes2 = s.IncludeOrigMes == 2 ? 2 : 0;
  // 72 and 2 make 74 and stay; 76 and 4 make 80, so the extra columns drop to 0 while the 76 is
  // kept. The sum is taken in 64 bits because two large numbers from the file could overflow an
  // int.
  if (int64_t{s.MesEditColumns} + s.MesEditExtraColumns > 78) s.MesEditExtraColumns = 0;
  // The cast makes negative numbers huge, so one comparison catches both ends: -1 becomes
  // 4294967295 and ends as 2.
  if (static_cast<uint32_t>(s.MesEditTab) > 2) s.MesEditTab = 2;
  // Written as a negation so that a NaN, which fails every comparison, becomes 0 as well; "<= 0.0"
  // would let it through.
  if (!(s.MesEditSpacing > 0.0)) s.MesEditSpacing = 0.0;
  if (s.MesEditSpacing > 3.0) s.MesEditSpacing = 3.0;
  // Only the upper end is limited here; zero and negative counts stay as read.
  if (s.OnlineThreads > 8) s.OnlineThreads = 8;
  if (s.SearchThreads > 8) s.SearchThreads = 8;
  // The program's own key: only its two values mean anything.
  if (s.KeepUserMessageId != 0 && s.KeepUserMessageId != 1) s.KeepUserMessageId = 0;
}

void ApplyLine(AppSettings& s, std::u16string_view line, LoadSettingsResult& result) {
  // A CR inside a line (the text reader splits only at LF and CR LF in
  // UTF-8 and Shift_JIS) ends the line too: no value ever holds a CR.
  size_t cr = line.find(u'\r');
  // The part before the CR is applied first and the rest after it, so "A=1", CR, "B=2" acts as two
  // lines in that order. The second call splits any further CR in the same way.
  if (cr != std::u16string_view::npos) {
    ApplyLine(s, line.substr(0, cr), result);
    ApplyLine(s, line.substr(cr + 1), result);
    return;
  }
  if (line.empty()) return;
  // The upper-case copy serves only this test for an ASCII letter. The lookup below uses the line
  // as it stands, so "keeprawlog=1" passes here but finds no key.
  char16_t first = line.front();
  if (first >= u'a' && first <= u'z') first = static_cast<char16_t>(first - u'a' + u'A');
  if (first < u'A' || first > u'Z') return;
  size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return;
  // The whole text before the first '=' must equal a name, so a blank before the '=' already
  // prevents a match. Unknown keys are dropped, and as SettingsText walks only the table, the next
  // save does not bring them back.
  auto it = KeyIndex().find(line.substr(0, equals));
  if (it == KeyIndex().end()) return;
  // Only the first '=' separates, so a value such as a command line may contain more of them.
  ReadValue(s, *it->second, line.substr(equals + 1), result);
}


// Looks at generations 0 and 1. A missing one reports its error through ec instead of throwing and
// is passed over. A single oversized generation is enough to make LoadSettings refuse the file,
// even if the other has a normal size.
bool AnyGenerationTooLarge(const fs::path& base) {
  for (int g = 0; g < 2; ++g) {
    std::error_code ec;
    uintmax_t size = fs::file_size(GenerationPath(base, g), ec);
    if (!ec && size > kMaxSettingsFileBytes) return true;
  }
  return false;
}


}  // namespace

// Covers secrets that were never handed to MigrateLegacySecrets, which wipes and clears the list
// itself.
LoadSettingsResult::~LoadSettingsResult() {
  for (LegacySecret& found : legacySecrets) WipeSecret(found.secret);
}

// Assigns a fresh AppSettings first, so members not named below return to their own initial
// values. LoadSettings calls this before reading, which makes these the values of every key a file
// lacks. For a load that finds no usable file, LoadSettings then changes DeleteStxFile and
// IncludeOrigMes2.
void ResetSettings(AppSettings& s) {
  s = AppSettings{};
  s.KeepRawLog = 1, s.FlushRawLog = 0, s.AutoDeleteRawLog = 1, s.RawLogDuration = 14;
  s.SaveOnUpdate = 1, s.SaveAllSettingsOnDisconnect = 1, s.SaveAllSettingsOnTimer = 0, s.SASInterval = 2;
  s.DeleteStxFile = 0, s.UseExternalEditor = 0, s.StxFileCharSet = 2, s.PollFileUpdate = 0;
  s.ConfirmBeforeDelete = 1, s.NoArticleMessage = 1, s.ReservationMessage = 1, s.FileOpenWarning = 1;
  s.EditorOpenWarning = 1, s.ShowShellExecuteError = 1;
  s.IMEControl = 1, s.IMEWorkAround = 1, s.IMEReconversion = 1, s.KanaControl = 0, s.KeyToChar = 1;
  // The -1 for IncludeOrigMes2 is a mark for "not read yet", which CorrectAfterReading or
  // LoadSettings replaces; code that only resets still sees it.
  s.IncludeOrigMes = 2, s.IncludeOrigMes2 = -1, s.IncludeDefaultSel = 1, s.IncludeDefaultNosel = 3;
  s.WrapIncludeLines = 1, s.IncludeNoWrapClickableString = 1, s.IncludeMailHeader = 2;
  s.IncludeMailHeaderField = {u"From", u"Reply-To", u"To", u"Cc", u"Subject"};
  s.FwdTitlePrefix = u"Fw: ", s.FwdMethod = 0, s.FwdDistortionWarning = 1;
  s.FwdStartLine = u"------ Start of forwarded message ------";
  s.FwdEndLine = u"------ End of forwarded message ------";
  s.FwdWrapLine = 0, s.FwdNoWrapClickableString = 1, s.FwdMailHeader = 2;
  s.FwdMailHeaderField = {u"From", u"Reply-To", u"To", u"Cc", u"Subject", u"Date"};
  s.Clickable = 255, s.ClickedEMailAddress = 0, s.URLDecodeAlwaysUI = 0;
  s.MesEditColumns = 72, s.MesEditExtraColumns = 2, s.MesEditNoWrapClickableString = 1;
  s.MesEditInitCurPos = 1, s.MesEditTab = 2;
  s.MesEditBadForBegin = kDefaultNoBeginChars;
  s.MesEditBadForEnd = kDefaultNoEndChars;
  s.MesEditShowNewline = 1, s.MesEditCheck2 = 4, s.MesEditFormMode = 1, s.MesEditShowStatusBar = 1;
  s.MesEditEmulateEDIT = 1, s.MesEditClickable = 1, s.MesEditDragAndDrop = 1, s.MesEditRClick2 = 1;
  s.MesEditAutoBackup = 1, s.MesEditAutoBackupDuration = 5, s.MesEditWheelSetting = 3, s.MesEditHalfPageScroll = 0;
  s.MesEditFont = CFontSpecifier();
  s.MesEditSpacing = 0.0;
  s.MesEditColor = {kWindowText, kWindow};
  // This pair has no key of its own; it travels as the last two colours of the PairShared lines.
  s.MesEditSelectionColor = {kHighlightText, kHighlight};
  s.MesChkColor = {MakeColorRef(255, 0, 0), kWindow, MakeColorRef(255, 0, 0), kHighlight};
  s.MesEditClickableColor = {MakeColorRef(0, 0, 255), kWindow};
  s.MesEditIncludedColor = {MakeColorRef(128, 128, 128), kWindow};
  s.MesEditSize = 0;
  s.BeepOnAPEnd = 1, s.BeepOnNewMail = 1, s.BeepOnWindowSwitch = 1, s.BeepOnNoMoreArticle = 1;
  s.MaxWindows = 8, s.RestoreWS = 1, s.MDIMaximized = 0, s.InitHideTree = 1;
  s.HeaderViewerFont = CFontSpecifier(u"Courier New", 90, false, false);
  s.SendMailFont = CFontSpecifier(u"ＭＳ ゴシック", 100, false, false);
  s.StopAtPage = 0, s.SkipTO = 0, s.DecodeMailText = 1;
  // Seconds since the epoch at the moment of the reset, so two resets can differ in this field,
  // and a file without the key counts from this load.
  s.TimeClearNew = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  s.WhosWhoOrder = 0, s.WhosWhoInfo2 = 0, s.WhosWhoOutputTFCS = 2;
  s.MailEncoding = 0, s.MimeMailFragment = 0, s.MimeMailFragmentSize = 60, s.ShowToName = 0;
  s.DeleteToDoItem = 1, s.ToDoItemDuration = 14;
  s.ShellExecuteActionOpen = 1, s.SetDefaultMailerOnStartup = 1, s.SearchCondition = -1;
  s.ClickThroughTip = 1, s.AddExt = 0;
  s.TCC = {0, -1, -1, 0};
  s.TCCWheelSetting = 3;
  s.TCCAutoHScroll = 0, s.TCCShowTip = 1, s.TCCAutoSelect = 1, s.TCCTreeBoxLarge = 1, s.TCCCloseTreeOnVLDblclk = 1;
  s.TCCFont = CFontSpecifier(u"ＭＳ ゴシック", 90, false, false);
  s.TCCColor = {kWindowText, kWindow, kHighlightText, kHighlight};
  s.TCCTreeColor = MakeColorRef(128, 128, 128);
  s.ShowAPSWindow = 1, s.ShowAPSWindowOnTimer = 0, s.CloseAPSWindow = 1, s.ForegroundOnNewMail = 0;
  s.TooManyMailWarning = 1, s.TooManyMailWarningThreshold = 20000;
  s.CDIMail = 1, s.CDIToDo = 1, s.CDIClearNew = 1, s.CDIHangup = 1;
  s.AutoDialUp = 0, s.InternetAutoDial = 1, s.OneRASInfo = 1, s.RASPasswordInKeyring = false;
  s.KeptScrambledDialUpLine.clear();
  s.RASRetryWait = 10, s.RASRetryCount = 5, s.WaitAfterRAS = 0, s.NoRASOnLAN = 1, s.HoldRAS = 1;
  s.HoldRASAfterSend = 0;
  s.RecoverPoint = 1, s.RecoverPointGenerations = 5, s.OTFFormat = 0, s.OTFEncode = 2;
  s.OnlineThreads = 4, s.SearchThreads = 4;
  s.UCacheInitializePending = 0;
  s.KeepUserMessageId = 0;
  s.customColors.fill(kWhite);
}

// Applies the text over the settings as they are; a caller who wants defaults for missing keys
// must call ResetSettings first. The corrections wait until the last line because the column check
// needs two keys.
void ApplySettingsText(AppSettings& settings, std::u16string_view text, LoadSettingsResult& result) {
  while (!text.empty()) {
    size_t end = text.find_first_of(u"\r\n");
    // Without a further line break, end is npos and substr takes all the remaining text, so a last
    // line with no ending is applied too.
    ApplyLine(settings, text.substr(0, end), result);
    if (end == std::u16string_view::npos) break;
    // CR LF is skipped as one break of two characters, while a lone CR or LF counts one. Two
    // breaks in a row give an empty line, which ApplyLine ignores.
    size_t skip = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
    text.remove_prefix(end + skip);
  }
  CorrectAfterReading(settings);
}

// Resets the settings, then reads the file over them. The state becomes Loaded when the file
// opened and Damaged when generations exist but could not be used; with no file at all it stays as
// the result was constructed. Secrets found in old lines are returned in the result for
// MigrateLegacySecrets.
LoadSettingsResult LoadSettings(AppSettings& settings, const fs::path& dataFolder) {
  ResetSettings(settings);
  LoadSettingsResult result;
  const fs::path base = dataFolder / kSettingsFileName;
  bool loaded = false;
  // Checked before anything is opened. An oversized file is reported to the user and then takes
  // the same path as a damaged one, ending in defaults with its generations kept aside.
  if (AnyGenerationTooLarge(base)) {
    CurrentPrompt().Message(WideFromPath(base) + u" は大きすぎるため読み込めませんでした。", UserPrompt::Kind::Error);
  } else {
    CTripleFile file;
    if (file.Open(base, 0, std::u16string_view())) {
      loaded = true;
      std::u16string line;
      while (file.ReadTextLine(line)) ApplyLine(settings, line, result);
      file.Close();
    }
  }
  if (loaded) {
    result.state = LoadSettingsResult::State::Loaded;
    // Runs only after a successful read, so the path below has to set IncludeOrigMes2 itself.
    CorrectAfterReading(settings);
    return result;
  }
  // The defaults of a new installation.
  settings.DeleteStxFile = 1;
  // Replaces the -1 mark directly, as no correction follows on this path.
  settings.IncludeOrigMes2 = 2;
  // Separates a file that is there but unusable from a first start, where there is nothing to keep
  // aside.
  if (AnyGenerationExists(base)) {
    result.state = LoadSettingsResult::State::Damaged;
    result.keptAside = KeepGenerationsAside(base);
  }
  return result;
}

// Builds the complete file text in table order. It works on a copy, so the current version and
// folder are stamped into the text without changing the caller's settings. Members without a key,
// such as customColors, do not reach the text.
std::u16string SettingsText(const AppSettings& settings, const fs::path& dataFolder) {
  AppSettings s = settings;
  s.LastRunVersion = Utf8ToUtf16(kProgramVersionText);
  s.UserDirectory = WideFromPath(dataFolder);
  std::u16string text;
  std::u16string value;
  for (const KeyDef& def : kKeys) {
    // Handled before Written is asked, so DUNPWD lines are written back although their key says
    // Never. An empty list produces no line.
    if (def.form == Form::DunLine || def.form == Form::DunLineOld) {
      // The older lines go back as they came until the dial-up list takes them over.
      for (const std::u16string& line : def.form == Form::DunLine ? s.DUNPWDU : s.DUNPWD) {
        text.append(def.name).append(u"=").append(line).append(u"\n");
      }
      continue;
    }
    // While the password is not in the keyring, the line kept by ApplyRasPassword takes the place
    // of RASPasswordU, key name included. Once the flag is set this branch is skipped and the
    // marker is written instead.
    if (def.form == Form::RasPassword && !s.RASPasswordInKeyring && !s.KeptScrambledDialUpLine.empty()) {
      text.append(s.KeptScrambledDialUpLine).append(u"\n");
      continue;
    }
    // Written comes first so that a key held back by its condition is never formatted. WriteValue
    // replaces the whole of value, which lets one string serve all keys.
    if (!Written(s, def) || !WriteValue(s, def, value)) continue;
    text.append(def.name).append(u"=").append(value).append(u"\n");
  }
  return text;
}

// Hands over the whole text in one write and returns the result of Commit, so the caller learns of
// a failed save only from this value.
bool SaveSettings(const AppSettings& settings, const fs::path& dataFolder) {
  CTripleFile file;
  (void)file.Open(dataFolder / kSettingsFileName, 3, std::u16string_view(), kMaxSettingsFileBytes);
  file.WriteText(SettingsText(settings, dataFolder));
  return file.Commit();
}

// Moves the secrets found by LoadSettings into the store. True means that each of them reached the
// keyring, and an empty list gives true as well. The list is cleared, so a second call has nothing
// to move. The settings must be saved afterwards for the marker to replace the old line in the
// file.
bool MigrateLegacySecrets(AppSettings& settings, LoadSettingsResult& result, SecretStore& store) {
  bool allInKeyring = true;
  for (LegacySecret& found : result.legacySecrets) {
    KeyringOrMemorySecretStore* fallback = dynamic_cast<KeyringOrMemorySecretStore*>(&store);
    SecretStatus status = store.Store(found.key, found.secret);
    // A store with a memory fallback can answer Ok without a keyring, and memory lasts only for
    // this run, so that case does not count. For another kind of store the cast gives null and Ok
    // is enough.
    bool inKeyring = status == SecretStatus::Ok && !(fallback && fallback->KeyringMissing());
    // Setting the flag and dropping the kept line belong together: the next save then writes the
    // marker. If the keyring did not take the password, both stay as they were and a save puts the
    // scrambled line back, so the next start can try again.
    if (inKeyring && found.key.role == SecretRole::DialUpPassword) {
      settings.RASPasswordInKeyring = true;
      WipeSecret(settings.KeptScrambledDialUpLine);
      settings.KeptScrambledDialUpLine.clear();
    }
    allInKeyring = allInKeyring && inKeyring;
    // Wiped whether or not the store took it; after a failure the kept scrambled line still
    // carries the dial-up password.
    WipeSecret(found.secret);
  }
  result.legacySecrets.clear();
  return allInKeyring;
}

}  // namespace taruvo
