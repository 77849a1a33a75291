// The output commands of the mail window (see MailWindowOutput.h).
#include "app/frames/MailWindowOutput.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/LongOperation.h"
#include "app/core/settings/AppSettings.h"
#include "foundation/files/DialogFolders.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/DialogStartFolder.h"
#include "foundation/ui/QtText.h"
#include "platform/Outcome.h"
#include "platform/ProcessService.h"
#include "platform/UserPrompt.h"
#include "platform/WideText.h"
#include "store/room/CMailArticleData.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/output/ArticleOutput.h"
#include "ui/output/COutEmlWizard.h"
#include "ui/output/COverrideConfirmDialog.h"

namespace taruvo {
namespace {

ProcessService<AppSettings> g_outputSettings;
int g_format = 0;
int g_encoding = kTextUtf16LE;

// The encodings in the order of the list.
constexpr TextFileEncoding kListedEncodings[] = {kTextUtf16LE, kTextUtf16BE, kTextUtf8, kTextShiftJis};

// The format and encoding dialog; false on cancel.
bool ChooseTextFormat(QWidget* parent, int& format, int& encoding) {
  QDialog dialog(parent);
  dialog.setObjectName("172");
  dialog.setWindowTitle(QStringLiteral("テキストファイル出力"));
  auto* formats = new QGroupBox(QStringLiteral("出力形式(&F)"));
  auto* formatLayout = new QVBoxLayout(formats);
  QButtonGroup group(&dialog);
  const char* const names[] = {"本文テキスト", "メッセージソース", "タルボ内部形式"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(names[i]));
    button->setObjectName(QStringLiteral("format%1").arg(i));
    group.addButton(button, i);
    formatLayout->addWidget(button);
  }
  if (QAbstractButton* chosen = group.button(std::clamp(format, 0, 2))) chosen->setChecked(true);
  auto* list = new QComboBox;
  list->setObjectName("encoding");
  for (const char* name : {"Unicode", "Unicode big endian", "UTF-8", "Shift-JIS"}) list->addItem(QString::fromLatin1(name));
  const auto* at = std::find(std::begin(kListedEncodings), std::end(kListedEncodings), encoding);
  list->setCurrentIndex(at == std::end(kListedEncodings) ? 0 : static_cast<int>(at - std::begin(kListedEncodings)));
  auto* encodings = new QGroupBox(QStringLiteral("文字コード(&E)"));
  (new QVBoxLayout(encodings))->addWidget(list);
  const auto follow = [&] { encodings->setEnabled(group.checkedId() == 0); };
  QObject::connect(&group, &QButtonGroup::idClicked, &dialog, follow);
  follow();
  auto* buttons = new DialogButtonRow(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(formats);
  layout->addWidget(encodings);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  format = std::max(group.checkedId(), 0);
  encoding = list->currentIndex() < 0 ? kTextUtf16LE : kListedEncodings[list->currentIndex()];
  return true;
}

// The question about an existing file of content (dialog 258).
ExistingOutput AskExisting(QWidget* parent) {
  switch (COverrideConfirmDialog(parent).Ask()) {
    case COverrideConfirmDialog::kAppend: return ExistingOutput::Append;
    case COverrideConfirmDialog::kOverwrite: return ExistingOutput::Overwrite;
    default: return ExistingOutput::Cancel;
  }
}

}  // namespace

void InstallOutputSettings(AppSettings* settings) { (void)g_outputSettings.Install(settings); }

void RunTextOutput(CTTitleView& view, const std::filesystem::path& dataFolder, QWidget* parent) {
  if (LongOperationScope::Active() || view.Ctrl().GetSelectedCount(1) == 0) return;
  AppSettings* settings = g_outputSettings.Find();
  int format = settings ? settings->OTFFormat : g_format;
  int encoding = settings ? settings->OTFEncode : g_encoding;
  if (!ChooseTextFormat(parent, format, encoding)) return;
  g_format = format;
  g_encoding = encoding;
  if (settings) {
    settings->OTFFormat = format;
    settings->OTFEncode = encoding;
  }
  const QString chosen = QFileDialog::getSaveFileName(
      parent, QStringLiteral("テキストファイルへの出力"), DialogStartFolder(kFolderTextOutput),
      QStringLiteral("テキストファイル (*.txt);;すべてのファイル (*)"), nullptr, QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return;
  const std::filesystem::path path = PathFromWide(FromQString(chosen));
  view.SaveSelectionToStore();
  CTTitleDoc& doc = view.Document();
  CMailArticleData* store = doc.LockStore(false);
  if (store == nullptr) return;
  const std::vector<MAILADDATA*> records = view.SelectedRecords(*store);
  Outcome written;
  {
    LongOperationScope busy;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    written = OutputText(*store, records, {static_cast<uint32_t>(format), static_cast<TextFileEncoding>(encoding), path},
                         dataFolder, [&] {
                           QApplication::restoreOverrideCursor();
                           const ExistingOutput how = AskExisting(parent);
                           QApplication::setOverrideCursor(Qt::WaitCursor);
                           return how;
                         });
    QApplication::restoreOverrideCursor();
  }
  doc.UnlockStore(0);
  if (!written && !written.Error().text.empty()) ShowFailure(written.Error());
}

void RunEmlOutput(CTTitleView& view, const std::filesystem::path& dataFolder, QWidget* parent) {
  if (LongOperationScope::Active()) return;
  view.SaveSelectionToStore();
  CTTitleDoc& doc = view.Document();
  CMailArticleData* store = doc.LockStore(false);
  if (store == nullptr) return;
  // Store order: the selected records by record index.
  std::vector<MAILADDATA*> records = store->SelectedRecords();
  EMLOUTPUTJOB job;
  CountEmlArticles(records, job);
  doc.UnlockStore(0);
  if (!RunEmlOutputWizard(job, parent)) return;
  store = doc.LockStore(false);
  if (store == nullptr) return;
  records = store->SelectedRecords();
  Outcome written;
  {
    LongOperationScope busy;
    QProgressDialog progress(QStringLiteral("EMLファイル出力中..."), QStringLiteral("キャンセル"), 0,
                             static_cast<int>(job.mimeCount), parent);
    progress.setObjectName("2011");
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    written = OutputEml(*store, records, job, dataFolder, [&] {
      progress.setValue(static_cast<int>(job.writtenCount));
      QApplication::processEvents();
      if (progress.wasCanceled()) job.cancel = 1;
    });
  }
  doc.UnlockStore(0);
  if (!written && !written.Error().text.empty()) ShowFailure(written.Error());
  CurrentPrompt().Message(job.writtenCount == job.mimeCount ? kOutputDone : kOutputStopped,
                          UserPrompt::Kind::Information);
}

}  // namespace taruvo
