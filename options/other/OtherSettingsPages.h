// The small pages of "その他の設定": child windows, files (with the
// recovery-point summary), hyperlinks and confirmations. Each keeps plain
// values that the sheet's owner gives before and takes back after OK, so a
// page never shown hands back what it was given.
#pragma once

#include <cstdint>

#include "options/sheet/PropertySheet.h"

namespace taruvo {

class CChildWindowOptionDialog : public PropertyPage {
  Q_OBJECT

 public:
  CChildWindowOptionDialog();
  void OnInitDialog() override;
  bool OnKillActive() override;

  int32_t maxWindows = 8, restoreWS = 1;
};

class CFileOptionDialog : public PropertyPage {
  Q_OBJECT

 public:
  CFileOptionDialog();
  void OnInitDialog() override;
  bool OnKillActive() override;
  // The summary box's text for the two values.
  static QString Summary(int32_t recoverPoint, int32_t generations);

  int32_t deleteStxFile = 0, recoverPoint = 1, recoverPointGenerations = 5;

 private:
  void ChangeRecoverPoint();
};

class COptionHyperlinkDialog : public PropertyPage {
  Q_OBJECT

 public:
  COptionHyperlinkDialog();
  void OnInitDialog() override;
  bool OnKillActive() override;

  // The flag values 4 and 8 of Clickable as two check states.
  int32_t clickableUrl = 1, clickableAddress = 1, clickedEMailAddress = 0, urlDecodeAlwaysUI = 0;

 private:
  void UpdateControls();
};

class CConfirmOptionDialog : public PropertyPage {
  Q_OBJECT

 public:
  CConfirmOptionDialog();
  void OnInitDialog() override;
  bool OnKillActive() override;

  int32_t confirmBeforeDelete = 1, noArticleMessage = 1, fileOpenWarning = 1, reservationMessage = 1,
          editorOpenWarning = 1, showShellExecuteError = 1;
};

}  // namespace taruvo
