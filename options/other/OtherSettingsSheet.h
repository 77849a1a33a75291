// "その他の設定": the general option sheet. The owner's values are copied
// into the pages before it runs; after OK, TakeValues copies every page's
// values back, pages never shown included, so Clickable, the start-up
// password and the default folders are always written as the pages hold them.
// The sound and external-editor pages write their settings themselves on
// OK, when they were shown.
#pragma once

#include <filesystem>

#include "options/other/COptionOtherOtherDialog.h"
#include "options/sheet/PropertySheet.h"

namespace taruvo {

struct AppSettings;
class CDefaultFolderData;
class CChildWindowOptionDialog;
class CConfirmOptionDialog;
class CFileOptionDialog;
class CFolderOptionDialog;
class COptionHyperlinkDialog;
class CSoundDialog;
class CToolSettingDialog;

class OtherSettingsSheet : public PropertySheet {
  Q_OBJECT

 public:
  enum PageIndex {
    kChildWindowPage,
    kFilePage,
    kFolderPage,
    kSoundPage,
    kHyperlinkPage,
    kToolPage,
    kConfirmPage,
    kOtherPage
  };

  // The sound and external-editor pages browse from dataFolder.
  OtherSettingsSheet(AppSettings& settings, const CDefaultFolderData& folders, COptionOtherOtherDialog::Hooks hooks,
                     std::filesystem::path dataFolder = {}, QWidget* parent = nullptr);

  // After OK: the pages' values into the application's.
  void TakeValues(AppSettings& settings, CDefaultFolderData& folders) const;

  COptionOtherOtherDialog& OtherPage() const { return *m_other; }

 private:
  CChildWindowOptionDialog* m_child;
  CFileOptionDialog* m_file;
  CFolderOptionDialog* m_folder;
  CSoundDialog* m_sound;
  COptionHyperlinkDialog* m_hyperlink;
  CToolSettingDialog* m_tool;
  CConfirmOptionDialog* m_confirm;
  COptionOtherOtherDialog* m_other;
};

}  // namespace taruvo
