// The pages of the EML output wizard (see COutEmlWizard.h).
#include "ui/output/COutEmlWizard.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "ui/output/EmlOutputPath.h"

namespace taruvo {
namespace {

// Leads the user through three pages that share one job by reference. The start page only reads
// the counts and stops the wizard when no mail can be written. The path page hands its two fields
// to PrepareEmlOutputPath, which stores folder, prefix and first number in the job; the
// confirmation page builds its file names from these, so it depends on the path page having been
// passed. Only the last page's Validate sets the go flag, which RunEmlOutputWizard clears first
// and tests at the end.
QString EmlCount(uint32_t n) { return QString::number(n) + QStringLiteral("通"); }

QLabel* EmlWrappedLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

COutEmlStartPage::COutEmlStartPage(EMLOUTPUTJOB& job, QWidget* parent)
    : CXWizardPage(2008, parent), m_job(job), m_message(EmlWrappedLabel({})) {
  setObjectName(QStringLiteral("2008"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(EmlWrappedLabel(QStringLiteral(
      "選択されたメールを1通ずつ1個のEMLファイルに出力します。\r\nEMLファイルに出力できるのはインターネットメールだけです。パソ通メールは出力できません。")));
  auto* counts = new QGridLayout;
  // The total is the sum of both counts: 5 mails that can be written and 2 that cannot show as 7,
  // 5 and 2.
  const std::pair<const char*, uint32_t> rows[] = {{"選択されたメールの数", job.mimeCount + job.nonMimeCount},
                                                   {"うち出力できるメールの数", job.mimeCount},
                                                   {"出力できないメールの数", job.nonMimeCount}};
  int row = 0;
  for (const auto& [label, count] : rows) {
    counts->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    // The row advances only here, after the label, so that label and count share a row.
    counts->addWidget(new QLabel(EmlCount(count)), row++, 1);
  }
  layout->addLayout(counts);
  m_message->setObjectName(QStringLiteral("message"));
  layout->addWidget(m_message);
  layout->addStretch(1);
}

void COutEmlStartPage::OnSetActive() {
  if (m_job.mimeCount == 0) {
    m_message->setText(QStringLiteral("出力できるメールがありません。"));
  } else {
    // One arg() call replaces both places of %1, as the number of files equals the number of
    // mails.
    m_message->setText(QStringLiteral("%1個のメールを%1個のファイルに出力します。\r\n\r\nよろしければ「次へ」を押してください。")
                           .arg(m_job.mimeCount));
  }
}

COutEmlPathnamePage::COutEmlPathnamePage(EMLOUTPUTJOB& job, QWidget* parent)
    : CXWizardPage(2009, parent), m_job(job), m_folder(new QLineEdit), m_prefix(new QLineEdit) {
  setObjectName(QStringLiteral("2009"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(EmlWrappedLabel(QStringLiteral(
      "出力先のフォルダとファイル名を指定してください。\r\n\r\nファイル名は、指定した名前の後ろに7桁の連番が付加された名前で出力されます。")));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("フォルダ")));
  m_folder->setObjectName(QStringLiteral("folder"));
  folderRow->addWidget(m_folder, 1);
  auto* browseButton = new QPushButton(QStringLiteral("参照(&R)"));
  browseButton->setObjectName(QStringLiteral("browse"));
  folderRow->addWidget(browseButton);
  layout->addLayout(folderRow);
  auto* nameRow = new QHBoxLayout;
  m_prefix->setObjectName(QStringLiteral("prefix"));
  nameRow->addWidget(m_prefix, 1);
  nameRow->addWidget(new QLabel(QStringLiteral("【7桁の連番】.eml")));
  layout->addLayout(nameRow);
  layout->addStretch(1);
  // The fields are filled before textChanged is connected, so this does not reach the sheet.
  m_folder->setText(ToQString(WideFromPath(job.folder)));
  m_prefix->setText(ToQString(job.prefix));
  for (QLineEdit* field : {m_folder, m_prefix}) {
    connect(field, &QLineEdit::textChanged, this, [this] {
      // CanGoOn depends on both texts, so the sheet must ask again after each change. The test
      // covers a page that has no sheet.
      if (Sheet()) Sheet()->UpdateButtons();
    });
  }
  connect(browseButton, &QPushButton::clicked, this, [this] { Browse(); });
  browse = [this]() -> std::optional<std::filesystem::path> {
    // A save dialog is used because folder and name are chosen together. The chosen name only
    // supplies the prefix, so no question about overwriting is asked.
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("EMLファイル出力"), m_folder->text(),
                                                        QStringLiteral("EMLファイル (*.eml)"), nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    // An empty name means the dialog was cancelled; Browse then leaves both fields alone.
    if (chosen.isEmpty()) return std::nullopt;
    return PathFromWide(FromQString(chosen));
  };
}

bool COutEmlPathnamePage::CanGoOn() const { return !m_folder->text().isEmpty() && !m_prefix->text().isEmpty(); }

void COutEmlPathnamePage::OnSetActive() { m_folder->setFocus(); }

// Puts a chosen path into the two fields; the job is not touched until Validate. Choosing
// /out/mail0000012.eml gives the folder /out and the prefix "mail".
void COutEmlPathnamePage::Browse() {
  const std::optional<std::filesystem::path> chosen = browse ? browse() : std::nullopt;
  if (!chosen) return;
  const auto [folder, prefix] = SplitEmlBrowsePath(*chosen);
  m_folder->setText(ToQString(WideFromPath(folder)));
  m_prefix->setText(ToQString(prefix));
}

// Runs when the user moves on. The check also fills the job for the confirmation page; a refusal
// is shown as a warning and keeps the user here.
bool COutEmlPathnamePage::Validate() {
  const std::optional<std::u16string> refusal =
      PrepareEmlOutputPath(m_job, PathFromWide(FromQString(m_folder->text())), FromQString(m_prefix->text()));
  if (!refusal) return true;
  CurrentPrompt().Message(*refusal, UserPrompt::Kind::Warning);
  return false;
}

COutEmlConfirmPage::COutEmlConfirmPage(EMLOUTPUTJOB& job, QWidget* parent)
    : CXWizardPage(2010, parent), m_job(job), m_text(EmlWrappedLabel({})) {
  setObjectName(QStringLiteral("2010"));
  m_text->setObjectName(QStringLiteral("summary"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addStretch(1);
}

void COutEmlConfirmPage::OnSetActive() {
  // The range is inclusive: first number 5 and 3 mails end at 7. With no mails the subtraction is
  // left out, since it would give a number before the first.
  const uint32_t last = m_job.nextNumber + (m_job.mimeCount > 0 ? m_job.mimeCount - 1 : 0);
  m_text->setText(QStringLiteral("%1個のメールを以下の%1個のファイルに出力します。\n\nフォルダ\n%2\n\n%3\nから\n%4\n\n"
                                 "よろしければ「完了」を押すと出力処理を開始します。")
                      .arg(m_job.mimeCount)
                      .arg(ToQString(WideFromPath(m_job.folder)), ToQString(MakeEmlFileName(m_job, m_job.nextNumber)),
                           ToQString(MakeEmlFileName(m_job, last))));
}

bool COutEmlConfirmPage::Validate() {
  m_job.go = 1;
  return true;
}

bool RunEmlOutputWizard(EMLOUTPUTJOB& job, QWidget* parent) {
  // A job that went through the wizard before may still carry the flag.
  job.go = 0;
  CXWizardSheet sheet(parent);
  sheet.setObjectName(QStringLiteral("EmlOutputWizard"));
  sheet.setWindowTitle(QStringLiteral("EMLファイル出力"));
  sheet.AddPage(new COutEmlStartPage(job));
  sheet.AddPage(new COutEmlPathnamePage(job));
  sheet.AddPage(new COutEmlConfirmPage(job));
  const bool finished = sheet.exec() == QDialog::Accepted;
  return finished && job.go != 0;
}

}  // namespace taruvo
