// "アカウントのプロパティ": the sheet that edits one account in place, with
// the basic and the advanced page and no Apply button. Leaving a page (to
// the other one, or by OK) checks it first; OK writes every page that was
// shown into the account; Cancel leaves the account as it was.
#pragma once

#include <QDialog>

class QTabWidget;

namespace taruvo {

class CAccountArray;
class CAccountAdvancedDialog;
class CAccountBasicDialog;
class CAccountData;
class QuorraAdviceAsker;

class CAccountPropertySheet : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kTabsName = "accountPages";

  struct Options {
    // Searched for another account with the same address.
    const CAccountArray* accounts = nullptr;
    // False for a new account not yet added to the array.
    bool accountInArray = true;
    // No keyring keeps passwords: the basic page says so.
    bool passwordsForRunOnly = false;
    int firstPage = 0;
    // Answers the service advice instead of its dialog (tests).
    QuorraAdviceAsker* advice = nullptr;
  };

  CAccountPropertySheet(CAccountData& account, const Options& options, QWidget* parent = nullptr);

  CAccountBasicDialog* BasicPage() const { return m_basic; }
  CAccountAdvancedDialog* AdvancedPage() const { return m_advanced; }

 public slots:
  void accept() override;

 protected:
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool KillActive(int page);
  void PageChosen(int page);

  QTabWidget* m_tabs;
  CAccountBasicDialog* m_basic;
  CAccountAdvancedDialog* m_advanced;
  int m_current = 0;
  bool m_shown[2] = {false, false};
  bool m_returning = false;
};

}  // namespace taruvo
