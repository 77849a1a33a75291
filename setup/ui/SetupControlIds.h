// The installer's dialogs and controls by number: a control's objectName is
// its id in decimal, so tests find it as the program does.
#pragma once

namespace taruvo::setup_ids {

inline constexpr int kMainDialog = 101;
inline constexpr int kUpdateChoiceDialog = 102;
inline constexpr int kNewFolderDialog = 103;
inline constexpr int kSearchDialog = 105;
inline constexpr int kManualFolderDialog = 106;
inline constexpr int kConfirmDialog = 107;
inline constexpr int kShortcutDialog = 109;
inline constexpr int kProgressNote = 113;

inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kNewInstall = 1001;
inline constexpr int kUpdate = 1002;
inline constexpr int kAutoSearch = 1003;
inline constexpr int kManualFolder = 1004;
inline constexpr int kParentFolder = 1005;
inline constexpr int kBrowseParent = 1006;
inline constexpr int kNewFolderName = 1007;
inline constexpr int kProgramFolder = 1008;
inline constexpr int kBrowseProgram = 1009;
inline constexpr int kSearchStatus = 1010;
inline constexpr int kFoundList = 1011;
inline constexpr int kUpdateFolder = 1012;
inline constexpr int kBrowseUpdate = 1013;
inline constexpr int kTargetFolder = 1014;
inline constexpr int kTargetDataFolder = 1015;
inline constexpr int kDesktopIcon = 1016;
inline constexpr int kMenuItem = 1017;
inline constexpr int kProgressText = 1018;

}  // namespace taruvo::setup_ids
