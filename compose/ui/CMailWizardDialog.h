// Step 2 of the send dialog, "メール送信（２／２）": the header and footer
// templates, shown expanded as they will stand in the mail, and the quote
// mark; remembered per account and kind of mail in UPHEADER.DAB.
#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>

#include "codec/header/CMailHeaderInfo.h"
#include "compose/template/CTaruvoReplaceString.h"
#include "compose/wizard/CMailWizardData.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace taruvo {

class CMailWizardDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kBack = 265;
  static constexpr int kHeaderBox = 246, kFooterBox = 247;
  static constexpr int kHelpId = 57670;

  explicit CMailWizardDialog(QWidget* parent = nullptr);
  ~CMailWizardDialog() override;

  // Loads UPHEADER.DAB of the data folder and takes the entry of the
  // account and kind; the placeholders show the new header's parties and
  // the time (seconds since 1970).
  void Init(const std::filesystem::path& dataFolder, uint32_t accountId, bool reply, const CMailHeaderInfo& header,
            int64_t time);

  // Valid after the dialog closed with OK.
  std::u16string GetHeaderText();
  std::u16string GetFooterText();
  std::u16string QuoteMark() const;

  // The placeholder help, thirteen lines each ending in CR LF.
  static std::u16string HelpText();

 signals:
  // "ﾍﾙﾌﾟ"; the button is offered only while something listens.
  void helpRequested();

 public slots:
  void accept() override;
  void reject() override;
  void OnBack();
  void OnDelete();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillBox(QComboBox* box, const CHistoryStringArray& history);
  void ShowExpansions();
  // Asks whether to keep changed choices; false when the dialog stays.
  void KeepChoicesAndSave();
  void AskAndClose(int result);

  std::filesystem::path m_dataFolder;
  std::unique_ptr<CMailWizardData> m_data;
  CMailWizardRoomData* m_entry = nullptr;
  CTaruvoReplaceString m_templates;
  int m_target = -1;
  bool m_modified = false;
  bool m_filling = false;

  QComboBox* m_header;
  QComboBox* m_footer;
  QPlainTextEdit* m_headerView;
  QPlainTextEdit* m_footerView;
  QLineEdit* m_quote;
  QPlainTextEdit* m_help;
  QPushButton* m_delete;
};

}  // namespace taruvo
