// The program-wide settings of one data folder, as plain values: what
// SETTING.DAT holds. Every field is named exactly after its key in the file,
// so that a key cited anywhere is found here by name. Defaults are those of
// ResetSettings (SettingsFile.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings/CFontSpecifier.h"
#include "foundation/text/NumberText.h"

namespace taruvo {

// A window's normal rectangle in screen coordinates and whether it was
// maximized; valid stays false until a placement was read or recorded.
struct SettingsPlacement {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t maximized = 0;
  bool valid = false;
  bool operator==(const SettingsPlacement&) const = default;
};

// The compose window's remembered placement: five numbers, valid only when
// the stored text held exactly five.
struct ComposePlacement {
  std::array<int32_t, 5> numbers{};
  bool valid = false;
  bool operator==(const ComposePlacement&) const = default;
};

// Text and background colour of one kind of text in the editor.
struct ColorPair {
  ColorRef text = 0;
  ColorRef background = 0;
  bool operator==(const ColorPair&) const = default;
};

struct ColorQuad {
  ColorRef text = 0, background = 0, selectedText = 0, selectedBackground = 0;
  bool operator==(const ColorQuad&) const = default;
};

// The start-up password: never the password itself, only a salted
// PBKDF2-HMAC-SHA-256 hash of it (StartPassword.h).
struct StartPasswordSetting {
  bool enabled = false;
  // "pbkdf2-sha256$iterations$salt-hex$hash-hex", empty for no password.
  std::u16string hash;
  bool operator==(const StartPasswordSetting&) const = default;
};

struct AppSettings {
  // Troubleshooting log.
  int32_t KeepRawLog, FlushRawLog, AutoDeleteRawLog, RawLogDuration;
  // Saving.
  int32_t SaveOnUpdate, SaveAllSettingsOnDisconnect, SaveAllSettingsOnTimer, SASInterval;
  // Drafts and the external editor.
  int32_t DeleteStxFile;
  std::u16string LastStxName;
  int32_t UseExternalEditor;
  std::u16string EditorCommandLine;
  int32_t StxFileCharSet, PollFileUpdate;
  // Confirmations.
  int32_t ConfirmBeforeDelete, NoArticleMessage, ReservationMessage, FileOpenWarning,
      EditorOpenWarning, ShowShellExecuteError;
  // Keyboard and input method.
  int32_t IMEControl, IMEWorkAround, IMEReconversion, KanaControl, KeyToChar;
  // Reply quoting.
  int32_t IncludeOrigMes, IncludeOrigMes2, IncludeDefaultSel, IncludeDefaultNosel, WrapIncludeLines,
      IncludeNoWrapClickableString, IncludeMailHeader;
  std::vector<std::u16string> IncludeMailHeaderField;
  // Forwarding.
  std::u16string FwdTitlePrefix;
  int32_t FwdMethod, FwdDistortionWarning;
  std::u16string FwdStartLine, FwdEndLine, FwdLeader;
  int32_t FwdWrapLine, FwdNoWrapClickableString, FwdMailHeader;
  std::vector<std::u16string> FwdMailHeaderField;
  // Links.
  int32_t Clickable, ClickedEMailAddress, URLDecodeAlwaysUI;
  // Built-in editor.
  int32_t MesEditColumns, MesEditExtraColumns, MesEditNoWrapClickableString, MesEditInitCurPos,
      MesEditTab;
  std::u16string MesEditBadForBegin, MesEditBadForEnd;
  int32_t MesEditShowNewline, MesEditCheck2, MesEditFormMode, MesEditShowStatusBar,
      MesEditEmulateEDIT, MesEditClickable, MesEditDragAndDrop, MesEditRClick2, MesEditAutoBackup,
      MesEditAutoBackupDuration, MesEditWheelSetting, MesEditHalfPageScroll;
  CFontSpecifier MesEditFont;
  double MesEditSpacing;
  // MesEditColor's own pair, and the selection pair that MesEditColor,
  // MesEditClickableColor and MesEditIncludedColor share.
  ColorPair MesEditColor, MesEditSelectionColor;
  ColorQuad MesChkColor;
  ColorPair MesEditClickableColor, MesEditIncludedColor;
  int32_t MesEditSize;
  ComposePlacement MesEditSizeInfo;
  // Sounds.
  int32_t BeepOnAPEnd;
  std::u16string WaveFileAPEnd;
  int32_t BeepOnNewMail, BeepOnWindowSwitch;
  std::u16string WaveFileWindowSwitch;
  int32_t BeepOnNoMoreArticle;
  std::u16string WaveFileNoMoreArticle;
  // Windows.
  int32_t MaxWindows, RestoreWS, MDIMaximized, InitHideTree;
  CFontSpecifier HeaderViewerFont;
  SettingsPlacement HVW;
  CFontSpecifier SendMailFont;
  // Browsing.
  int32_t StopAtPage, SkipTO;
  std::u16string Squelch;
  int64_t TimeClearNew;
  int32_t DecodeMailText;
  // Rid'o Zed list.
  int32_t WhosWhoOrder, WhosWhoInfo2, WhosWhoOutputTFCS;
  // Sending.
  int32_t MailEncoding, MimeMailFragment, MimeMailFragmentSize, ShowToName, DeleteToDoItem,
      ToDoItemDuration;
  // Shell, start-up and miscellaneous.
  std::u16string UserDirectory;
  int32_t ShellExecuteActionOpen, SetDefaultMailerOnStartup, SearchCondition, ClickThroughTip, AddExt;
  // Control center.
  std::array<int32_t, 4> TCC;
  int32_t TCCWheelSetting;
  // The control center's window-state record in its own text form.
  std::u16string TCCWSD;
  int32_t TCCAutoHScroll, TCCShowTip, TCCAutoSelect, TCCTreeBoxLarge, TCCCloseTreeOnVLDblclk;
  CFontSpecifier TCCFont;
  ColorQuad TCCColor;
  ColorRef TCCTreeColor;
  // Status window and the Access dialog.
  SettingsPlacement APSW;
  int32_t ShowAPSWindow, ShowAPSWindowOnTimer, CloseAPSWindow, ForegroundOnNewMail,
      TooManyMailWarning, TooManyMailWarningThreshold, CDIMail, CDIToDo, CDIClearNew, CDIHangup;
  // Dial-up networking. The shared password lives in the keyring; the file
  // holds only whether one is stored there.
  int32_t AutoDialUp, InternetAutoDial;
  std::u16string ConnectionName;
  int32_t OneRASInfo;
  std::u16string RASUserName;
  bool RASPasswordInKeyring;
  // The scrambled dial-up password line as the file held it ("RASPasswordU="
  // or "RASPassword=" and its value), written back verbatim until a keyring
  // takes the password; empty once it has.
  std::u16string KeptScrambledDialUpLine;
  int32_t RASRetryWait, RASRetryCount, WaitAfterRAS, NoRASOnLAN, HoldRAS, HoldRASAfterSend;
  // The per-entry dial-up lines ("DUNPWDU=" values) as the dial-up
  // credentials list writes them; their passwords are markers, never secrets.
  std::vector<std::u16string> DUNPWDU;
  // "DUNPWD=" lines of older versions: read for the dial-up list to take
  // over, and written back verbatim until it has.
  std::vector<std::u16string> DUNPWD;
  // Recovery points, text output and threads.
  int32_t RecoverPoint, RecoverPointGenerations, OTFFormat, OTFEncode, OnlineThreads, SearchThreads;
  // Version, start-up password and pending work.
  std::u16string LastRunVersion;
  int32_t UCacheInitializePending;
  StartPasswordSetting StartPassword;
  // Sending: mail built from a send reservation keeps a Message-ID line the
  // user wrote into the draft (1) instead of a generated one (0, default).
  // Written only when on, so files of older versions stay as they were.
  int32_t KeepUserMessageId;
  // Sorting rules: the two mail domains of one outside service under which
  // an address counts as the same ("@name.ne.jp @name.or.jp"); empty, none.
  // Written only when set.
  std::u16string EquivalentServiceDomains;

  // Not stored: the colour chooser's custom colours (all white at reset).
  std::array<ColorRef, 16> customColors;
};

// Records a quoting choice: 0 none, 1 the selection, 2 the whole text; any
// other mode changes nothing.
void SetQuoteMode(AppSettings& settings, int mode);

}  // namespace taruvo
