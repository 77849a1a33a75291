// The general option sheet.
#include "options/other/OtherSettingsSheet.h"

#include "appcore/customize/CDefaultFolderData.h"
#include "foundation/settings/AppSettings.h"
#include "options/other/CFolderOptionDialog.h"
#include "options/other/CSoundDialog.h"
#include "options/other/CToolSettingDialog.h"
#include "options/other/OtherSettingsPages.h"

namespace taruvo {

namespace {

// Clickable's two flags as the hyperlink page shows them.
constexpr int32_t kClickableUrlFlag = 4;
// A separate bit from the URL flag, so the two can be tested with & and joined with +: both set
// give 4 + 8 = 12.
constexpr int32_t kClickableAddressFlag = 8;

}  // namespace

// Creates all pages and loads their values before any page is added. The sound and external-editor
// pages receive the settings object itself and keep a reference to it, so it must outlive the
// sheet; the other pages get copies in the body.
OtherSettingsSheet::OtherSettingsSheet(AppSettings& s, const CDefaultFolderData& folders,
                                       COptionOtherOtherDialog::Hooks hooks, std::filesystem::path dataFolder,
                                       QWidget* parent)
    : PropertySheet(QStringLiteral("その他の設定"), parent),
      m_child(new CChildWindowOptionDialog),
      m_file(new CFileOptionDialog),
      m_folder(new CFolderOptionDialog),
      m_sound(new CSoundDialog(s, dataFolder)),
      m_hyperlink(new COptionHyperlinkDialog),
      m_tool(new CToolSettingDialog(s, dataFolder)),
      m_confirm(new CConfirmOptionDialog),
      m_other(new COptionOtherOtherDialog(std::move(hooks))) {
  setObjectName(QStringLiteral("otherSettingsSheet"));
  m_child->maxWindows = s.MaxWindows;
  m_child->restoreWS = s.RestoreWS;
  m_file->deleteStxFile = s.DeleteStxFile;
  m_file->recoverPoint = s.RecoverPoint;
  m_file->recoverPointGenerations = s.RecoverPointGenerations;
  m_folder->folders = folders;
  m_folder->addExt = s.AddExt;
  // Each bit becomes a check state of 0 or 1. A Clickable of 255 ticks both boxes, 4 ticks only
  // the URL box, and 3 ticks neither.
  m_hyperlink->clickableUrl = (s.Clickable & kClickableUrlFlag) != 0 ? 1 : 0;
  m_hyperlink->clickableAddress = (s.Clickable & kClickableAddressFlag) != 0 ? 1 : 0;
  m_hyperlink->clickedEMailAddress = s.ClickedEMailAddress;
  m_hyperlink->urlDecodeAlwaysUI = s.URLDecodeAlwaysUI;
  m_confirm->confirmBeforeDelete = s.ConfirmBeforeDelete;
  m_confirm->noArticleMessage = s.NoArticleMessage;
  m_confirm->fileOpenWarning = s.FileOpenWarning;
  m_confirm->reservationMessage = s.ReservationMessage;
  m_confirm->editorOpenWarning = s.EditorOpenWarning;
  m_confirm->showShellExecuteError = s.ShowShellExecuteError;
  // Any nonzero setting selects action 1, so the page receives only 0 or 1.
  m_other->shellExecuteAction = s.ShellExecuteActionOpen != 0 ? 1 : 0;
  m_other->startPasswordEnabled = s.StartPassword.enabled ? 1 : 0;
  m_other->startPasswordHash = s.StartPassword.hash;
  m_other->setDefaultMailer = s.SetDefaultMailerOnStartup;
  m_other->onlineThreads = s.OnlineThreads;
  m_other->searchThreads = s.SearchThreads;
  // The order here has to match PageIndex, whose enumerators name the pages by position. The casts
  // give the braced list one common element type, which the different page classes would not have
  // by themselves.
  for (PropertyPage* page : {static_cast<PropertyPage*>(m_child), static_cast<PropertyPage*>(m_file),
                             static_cast<PropertyPage*>(m_folder), static_cast<PropertyPage*>(m_sound),
                             static_cast<PropertyPage*>(m_hyperlink), static_cast<PropertyPage*>(m_tool),
                             static_cast<PropertyPage*>(m_confirm), static_cast<PropertyPage*>(m_other)}) {
    AddPage(page, page->windowTitle());
  }
}

// Reads the page members and not the controls, so it relies on OnKillActive having stored the
// user's input first. A value added to a page needs a line here as well as one in the constructor;
// without this one, an edit would be dropped silently.
void OtherSettingsSheet::TakeValues(AppSettings& s, CDefaultFolderData& folders) const {
  s.MaxWindows = m_child->maxWindows;
  s.RestoreWS = m_child->restoreWS;
  s.DeleteStxFile = m_file->deleteStxFile;
  s.RecoverPoint = m_file->recoverPoint;
  s.RecoverPointGenerations = m_file->recoverPointGenerations;
  // Replaces the caller's folder data as a whole with the copy that the page has held since the
  // constructor.
  folders = m_folder->folders;
  s.AddExt = m_folder->addExt;
  // Only the two flags the page shows survive: a default of 255 becomes 12.
  s.Clickable = (m_hyperlink->clickableUrl != 0 ? kClickableUrlFlag : 0) +
                (m_hyperlink->clickableAddress != 0 ? kClickableAddressFlag : 0);
  s.ClickedEMailAddress = m_hyperlink->clickedEMailAddress;
  s.URLDecodeAlwaysUI = m_hyperlink->urlDecodeAlwaysUI;
  s.ConfirmBeforeDelete = m_confirm->confirmBeforeDelete;
  s.NoArticleMessage = m_confirm->noArticleMessage;
  s.FileOpenWarning = m_confirm->fileOpenWarning;
  s.ReservationMessage = m_confirm->reservationMessage;
  s.EditorOpenWarning = m_confirm->editorOpenWarning;
  s.ShowShellExecuteError = m_confirm->showShellExecuteError;
  // Only the exact value 1 means OPEN. The page's initial -1, like 0, is stored as 0.
  s.ShellExecuteActionOpen = m_other->shellExecuteAction == 1 ? 1 : 0;
  s.StartPassword.enabled = m_other->startPasswordEnabled != 0;
  s.StartPassword.hash = m_other->startPasswordHash;
  s.SetDefaultMailerOnStartup = m_other->setDefaultMailer;
  s.OnlineThreads = m_other->onlineThreads;
  s.SearchThreads = m_other->searchThreads;
}

}  // namespace taruvo
