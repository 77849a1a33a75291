// Every command id of the program, by what the command does. The numbers
// are those of the menus, accelerators and toolbar files written by every
// installation, so a value never changes; add new commands here and nowhere
// else, grouped with their menu.
#pragma once

#include <cstdint>

namespace taruvo {

// File menu and window management.
inline constexpr std::uint32_t kCmdControlCenter = 32910;
inline constexpr std::uint32_t kCmdCloseAllWindows = 32818;
inline constexpr std::uint32_t kCmdNewWindow = 57648;
inline constexpr std::uint32_t kCmdNextPane = 57680;
inline constexpr std::uint32_t kCmdPreviousPane = 57681;
inline constexpr std::uint32_t kCmdSaveEverything = 32983;
inline constexpr std::uint32_t kCmdMaintenance = 32982;
inline constexpr std::uint32_t kCmdConvertTextFile = 32884;
inline constexpr std::uint32_t kCmdImportPredecessorLogs = 32795;
inline constexpr std::uint32_t kCmdImportTaruvoLogs = 32870;
inline constexpr std::uint32_t kCmdExit = 57665;
// Window menu: the child windows' arrangement.
inline constexpr std::uint32_t kCmdArrangeIcons = 57649;
inline constexpr std::uint32_t kCmdCascadeWindows = 57650;
inline constexpr std::uint32_t kCmdTileWindows = 57651;

// The n-th mailbox's window, n = 1 to 10 in this order.
inline constexpr std::uint32_t kCmdOpenMailbox1 = 32945;
inline constexpr std::uint32_t kCmdOpenMailbox2 = 32946;
inline constexpr std::uint32_t kCmdOpenMailbox3 = 32947;
inline constexpr std::uint32_t kCmdOpenMailbox4 = 32948;
inline constexpr std::uint32_t kCmdOpenMailbox5 = 32949;
inline constexpr std::uint32_t kCmdOpenMailbox6 = 32950;
inline constexpr std::uint32_t kCmdOpenMailbox7 = 32951;
inline constexpr std::uint32_t kCmdOpenMailbox8 = 32952;
inline constexpr std::uint32_t kCmdOpenMailbox9 = 32953;
inline constexpr std::uint32_t kCmdOpenMailbox10 = 32954;
inline constexpr std::uint32_t kCmdFirstMailbox = kCmdOpenMailbox1;
// The receiving room's window, and any room's window by its id (asked for).
inline constexpr std::uint32_t kCmdOpenReceivingRoom = 33160;
inline constexpr std::uint32_t kCmdOpenRoomById = 33161;
inline constexpr std::uint32_t kCmdLastMailbox = kCmdOpenMailbox10;

// Edit menu.
inline constexpr std::uint32_t kCmdUndo = 57643;
inline constexpr std::uint32_t kCmdRedo = 57644;
inline constexpr std::uint32_t kCmdCut = 57635;
inline constexpr std::uint32_t kCmdCopy = 57634;
inline constexpr std::uint32_t kCmdPaste = 57637;
inline constexpr std::uint32_t kCmdPasteQuoted = 32836;
inline constexpr std::uint32_t kCmdPasteFile = 32837;
inline constexpr std::uint32_t kCmdSelectAll = 57642;
inline constexpr std::uint32_t kCmdFindText = 32861;
inline constexpr std::uint32_t kCmdDeleteArticle = 32820;

// Article menu: commands on the selected articles of a mail window.
inline constexpr std::uint32_t kCmdMoveArticles = 32943;
inline constexpr std::uint32_t kCmdArticleProperties = 32956;
inline constexpr std::uint32_t kCmdDeleteAttachments = 32899;
inline constexpr std::uint32_t kCmdDetectDuplicates = 35001;
inline constexpr std::uint32_t kCmdSelectAllArticles = 32944;
inline constexpr std::uint32_t kCmdInvertSelection = 32957;
inline constexpr std::uint32_t kCmdSelectMarked = 32860;
inline constexpr std::uint32_t kCmdSelectThread = 32871;
inline constexpr std::uint32_t kCmdShowMailHeader = 34000;
inline constexpr std::uint32_t kCmdCompactStore = 32807;
inline constexpr std::uint32_t kCmdOutputText = 32865;
inline constexpr std::uint32_t kCmdOutputEml = 35011;

// View menu: panes, bars and fonts.
inline constexpr std::uint32_t kCmdShowTree = 32772;
inline constexpr std::uint32_t kCmdShowRidoZed = 32885;
inline constexpr std::uint32_t kCmdShowToolBars = 59392;
inline constexpr std::uint32_t kCmdShowStatusBar = 59393;
inline constexpr std::uint32_t kCmdToolBarDialog = 32868;
inline constexpr std::uint32_t kCmdLowerPaneFont1 = 32863;
inline constexpr std::uint32_t kCmdLowerPaneFont2 = 32864;
inline constexpr std::uint32_t kCmdLowerPaneFont3 = 34010;
inline constexpr std::uint32_t kCmdLowerPaneFont4 = 34011;

// View menu: browse modes and moving between articles.
inline constexpr std::uint32_t kCmdBrowseUnread = 32844;
inline constexpr std::uint32_t kCmdBrowseNew = 32845;
inline constexpr std::uint32_t kCmdBrowseSearchResults = 32846;
inline constexpr std::uint32_t kCmdBrowseChecked = 32855;
inline constexpr std::uint32_t kCmdBrowseSpade = 32936;
inline constexpr std::uint32_t kCmdBrowseHeart = 32937;
inline constexpr std::uint32_t kCmdBrowseClub = 32938;
inline constexpr std::uint32_t kCmdBrowseDiamond = 32939;
inline constexpr std::uint32_t kCmdBrowseSaved = 32847;
inline constexpr std::uint32_t kCmdStopAtPage = 32852;
inline constexpr std::uint32_t kCmdSkipTitleOnlyArticles = 32942;
inline constexpr std::uint32_t kCmdBrowseBack = 32941;
inline constexpr std::uint32_t kCmdBrowseForward = 32940;
inline constexpr std::uint32_t kCmdNextArticleExpress = 32889;
inline constexpr std::uint32_t kCmdNextArticle = 32849;
inline constexpr std::uint32_t kCmdPreviousArticle = 32851;
inline constexpr std::uint32_t kCmdStraightToNextArticle = 32858;
inline constexpr std::uint32_t kCmdStraightToPreviousArticle = 32856;
inline constexpr std::uint32_t kCmdCommentedArticle = 32862;

// Access menu: reservations, access and the autopilot.
inline constexpr std::uint32_t kCmdReserveDownload = 32790;
inline constexpr std::uint32_t kCmdReserveNewMail = 32784;
inline constexpr std::uint32_t kCmdReserveReply = 32789;
inline constexpr std::uint32_t kCmdReserveReplyToAll = 32787;
inline constexpr std::uint32_t kCmdReserveForward = 32843;
inline constexpr std::uint32_t kCmdReviewReservations = 32800;
inline constexpr std::uint32_t kCmdAccounts = 32773;
inline constexpr std::uint32_t kCmdAccess = 32793;
inline constexpr std::uint32_t kCmdTimerAccess = 32830;
inline constexpr std::uint32_t kCmdStopAutoPilot = 32778;
inline constexpr std::uint32_t kCmdAutoPilotStatus = 32781;
inline constexpr std::uint32_t kCmdClearNewMarks = 32810;

// The control center: the main commands routed to its current page, the
// application's commands that show it at a page or close it, and the
// commands of its pages' context menus.
inline constexpr std::uint32_t kCmdClear = 57632;
inline constexpr std::uint32_t kCmdAttachedFiles = 32897;
inline constexpr std::uint32_t kCmdReservationOrigin = 32959;
inline constexpr std::uint32_t kCmdReservationInfo = 481;
inline constexpr std::uint32_t kCmdShowMailboxPage = 32978;
inline constexpr std::uint32_t kCmdShowMarkPage = 32979;
inline constexpr std::uint32_t kCmdShowToDoPage = 32981;
inline constexpr std::uint32_t kCmdCloseControlCenter = 33018;
inline constexpr std::uint32_t kCmdTCCNewMailbox = 32774;
inline constexpr std::uint32_t kCmdTCCMoveMailbox = 32775;
inline constexpr std::uint32_t kCmdTCCProperties = 32911;
inline constexpr std::uint32_t kCmdTCCOpen = 32912;
inline constexpr std::uint32_t kCmdTCCDelete = 32915;
inline constexpr std::uint32_t kCmdTCCRename = 32918;
inline constexpr std::uint32_t kCmdTCCNewReservation = 32919;
inline constexpr std::uint32_t kCmdTCCDownload = 32920;
inline constexpr std::uint32_t kCmdTCCClearMarks = 32921;
inline constexpr std::uint32_t kCmdTCCSearch = 32924;
inline constexpr std::uint32_t kCmdTCCNewFolder = 32925;
inline constexpr std::uint32_t kCmdTCCEditInfo = 32931;
inline constexpr std::uint32_t kCmdTCCAttachments = 32932;
inline constexpr std::uint32_t kCmdTCCShowOrigin = 32934;
// The to-do page's commands.
inline constexpr std::uint32_t kCmdTCCEditText = 32930;
inline constexpr std::uint32_t kCmdTCCOrder = 32935;
inline constexpr std::uint32_t kCmdTCCRunKindNone = 32803;  // 32803..32806: run kinds 0..3
inline constexpr std::uint32_t kCmdTCCRunKindHeld = 32806;
inline constexpr std::uint32_t kCmdTCCItemDetails = 32808;
inline constexpr std::uint32_t kCmdTCCWhyNotDone = 32984;
inline constexpr std::uint32_t kCmdTCCResend = 33200;
inline constexpr std::uint32_t kCmdTCCStopResend = 33201;
inline constexpr std::uint32_t kCmdTCCCut = 33014;
inline constexpr std::uint32_t kCmdTCCPaste = 33015;
inline constexpr std::uint32_t kCmdTCCCopy = 33017;
inline constexpr std::uint32_t kCmdTCCCollapseAll = 33020;
inline constexpr std::uint32_t kCmdTCCExpandBelow = 33021;

// Tools menu: the sorting rules, the address book and the settings sheets.
inline constexpr std::uint32_t kCmdSortRules = 32812;
inline constexpr std::uint32_t kCmdDistributionGroups = 32792;
inline constexpr std::uint32_t kCmdAutoPilotSettings = 32797;
inline constexpr std::uint32_t kCmdControlCenterSettings = 32964;
inline constexpr std::uint32_t kCmdMailWindowSettings = 32832;
inline constexpr std::uint32_t kCmdEditorSettings = 32891;
inline constexpr std::uint32_t kCmdSendingSettings = 32890;
inline constexpr std::uint32_t kCmdOtherSettings = 32976;
inline constexpr std::uint32_t kCmdCheckColours = 33012;

// Help menu.
inline constexpr std::uint32_t kCmdHelp = 57670;
inline constexpr std::uint32_t kCmdContextHelp = 57669;
inline constexpr std::uint32_t kCmdAbout = 57664;
inline constexpr std::uint32_t kCmdFaqPage = 32831;
inline constexpr std::uint32_t kCmdDownloadPage = 32833;

// The reading pane: the link menu of the text and the copy menu of the
// header strip.
inline constexpr std::uint32_t kCmdLinkCopy = 32961;
inline constexpr std::uint32_t kCmdLinkOpen = 32962;
inline constexpr std::uint32_t kCmdLinkSendMail = 32971;
inline constexpr std::uint32_t kCmdLinkWhosWho = 32972;
inline constexpr std::uint32_t kCmdLinkStringSearch = 33011;
inline constexpr std::uint32_t kCmdCopyHeaderLine1 = 35004;
inline constexpr std::uint32_t kCmdCopyHeaderLine2 = 35005;
inline constexpr std::uint32_t kCmdCopyHeaderLine3 = 35006;
inline constexpr std::uint32_t kCmdCopyHeaderLines = 35007;
inline constexpr std::uint32_t kCmdCopyHeaderAndText = 35009;

// The bar break in a toolbar layout's command-id form (a pseudo command
// that no menu carries; a separator's form is 0).
inline constexpr std::uint32_t kCmdToolBarBreak = 33001;

// Ids of the main frame's bars and panes, which share the command ids'
// number space: the access indicator's status pane, and the toolbars
// (bar n has the id kIdFirstToolBar + n).
inline constexpr std::uint32_t kIdAccessIndicator = 59143;
inline constexpr std::uint32_t kIdFirstToolBar = 59631;
inline constexpr std::uint32_t kIdLastToolBar = 59646;

}  // namespace taruvo
