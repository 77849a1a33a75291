// The Access dialog, "アクセス" (dialog 137), modeless and at most one: what
// an access does and for which accounts. While open it publishes its
// choice as a preview (the to-do page shows which reservations would run);
// "アクセス(&G)" checks the choice and hands it over to start the access;
// "ヘルプ" follows the help policy of every dialog.
#pragma once

#include <QDialog>
#include <functional>

#include "transfer/access/AccessChoice.h"

class QCheckBox;
class QListWidget;

namespace taruvo {

class CAccessDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpId = 57670;

  struct Hooks {
    // The dialog's choice while it is open; null when it closed.
    std::function<void(const AccessChoice*)> publishPreview;
    // Whether an access runs now (the dialog then starts none).
    std::function<bool()> accessRunning;
    // Before the access starts: false keeps the dialog open (a compose
    // window whose reservation would not run was brought forward).
    std::function<bool()> confirmStart;
    // Starts the access with the choice; the dialog closes after.
    std::function<void(const AccessChoice&)> start;
    // "既定値にする".
    std::function<void(const AccessChoice&)> makeDefault;
    // "ダイヤルアップ設定": the autopilot sheet at its dial-up page; the
    // button is greyed without it.
    std::function<void()> dialUpSettings;
  };

  // `showHangUp`: the setting AutoDialUp (the hang-up box shows only then).
  CAccessDialog(const AccessChoice& initial, const CAccountArray& accounts, bool showHangUp, Hooks hooks,
                QWidget* parent = nullptr);
  ~CAccessDialog() override;

  AccessChoice Choice() const;
  // Publishes the preview again (after the dial-up settings changed).
  void Refresh(bool showHangUp);

 signals:
  void helpRequested();

 protected:
  void accept() override;

 private:
  void Publish();

  Hooks m_hooks;
  QCheckBox* m_receive = nullptr;
  QCheckBox* m_reservations = nullptr;
  QCheckBox* m_clearNew = nullptr;
  QCheckBox* m_hangUp = nullptr;
  QListWidget* m_accounts = nullptr;
};

}  // namespace taruvo
