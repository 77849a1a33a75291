// The output commands of the mail window (see MailWindowOutput.h).
#include "app/frames/MailWindowOutput.h"

#include <QApplication>
#include <algorithm>

#include "foundation/files/DialogFolders.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/CExtFileDialog.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/ProcessService.h"
#include "platform/services/ProgressSink.h"
#include "platform/services/UserPrompt.h"
#include "store/room/CMailArticleData.h"
#include "store/services/LongOperation.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/output/ArticleOutput.h"
#include "ui/output/COTFFormatDialog.h"
#include "ui/output/COutEmlProgressDialog.h"
#include "ui/output/COutEmlWizard.h"
#include "ui/output/COverrideConfirmDialog.h"

namespace taruvo {
namespace {

// Writes the selected articles to one text file or to EML files. Both commands refuse to start
// during another long operation, copy the view's selection into the store, and write with the
// store locked and a LongOperationScope alive. Text output asks its questions first and locks
// once; EML output locks to count, unlocks for the wizard, then locks again to write. The text
// format and encoding start from the installed settings, or from the two values here when there
// are none.
ProcessService<AppSettings> g_outputSettings;
int g_format = 0;
int g_encoding = kTextUtf16LE;

// The format and encoding dialog; false on cancel.
bool ChooseTextFormat(QWidget* parent, int& format, int& encoding) {
  COTFFormatDialog dialog(format, encoding, parent);
  // On cancel the caller's format and encoding stay as they were.
  if (dialog.exec() != QDialog::Accepted) return false;
  format = dialog.Format();
  encoding = dialog.Encoding();
  return true;
}

// The question about an existing file of content (dialog 258).
ExistingOutput AskExisting(QWidget* parent) {
  switch (COverrideConfirmDialog(parent).Ask()) {
    case COverrideConfirmDialog::kAppend: return ExistingOutput::Append;
    case COverrideConfirmDialog::kOverwrite: return ExistingOutput::Overwrite;
    // Any answer but append or overwrite, such as a closed dialog, counts as cancel.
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
  // Kept before the file is chosen, so cancelling the save dialog does not lose the new format and
  // encoding.
  g_format = format;
  g_encoding = encoding;
  if (settings) {
    settings->OTFFormat = format;
    settings->OTFEncode = encoding;
  }
  const std::filesystem::path path = ChooseTextOutputFile(parent, kFolderTextOutput, settings && settings->AddExt != 0);
  if (path.empty()) return;
  view.SaveSelectionToStore();
  CTTitleDoc& doc = view.Document();
  CMailArticleData* store = doc.LockStore(false);
  if (store == nullptr) return;
  // The record pointers come from the locked store and are used only until UnlockStore.
  const std::vector<MAILADDATA*> records = view.SelectedRecords(*store);
  Outcome written;
  {
    // The inner block ends the long operation before the store is unlocked and a failure is shown.
    LongOperationScope busy;
    ProgressSink& status = CurrentProgressSink();
    const std::u16string former = status.StatusText();
    status.SetStatusText(u"ファイル出力中...");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    written = OutputText(*store, records, {static_cast<uint32_t>(format), static_cast<TextFileEncoding>(encoding), path},
                         dataFolder, [&] {
                           // Qt stacks override cursors, so the wait cursor is taken off for the
                           // question and put back after it. Each set needs its own restore, or
                           // the wait cursor would stay.
                           QApplication::restoreOverrideCursor();
                           const ExistingOutput how = AskExisting(parent);
                           QApplication::setOverrideCursor(Qt::WaitCursor);
                           return how;
                         });
    QApplication::restoreOverrideCursor();
    status.SetStatusText(former);
  }
  doc.UnlockStore(0);
  // A failure without text ends silently.
  if (!written && !written.Error().text.empty()) ShowFailure(written.Error());
}

namespace {

// The selected records in the order the output takes them.
std::vector<MAILADDATA*> SelectedInOutputOrder(CMailArticleData& store) {
  std::vector<uint32_t> order;
  // Walking the display order decides the output order: with 5, 2, 9 displayed and 2 and 9
  // selected, the result is 2, 9. Indexes without a record are skipped.
  store.GetDisplayOrder(1, order);
  std::vector<MAILADDATA*> records;
  for (const uint32_t index : order) {
    MAILADDATA* record = store.GetRecord(index);
    if (record != nullptr && (record->flags & MailFlag::kSelected) != 0) records.push_back(record);
  }
  return records;
}

}  // namespace

void RunEmlOutput(CTTitleView& view, QWidget* parent) {
  if (LongOperationScope::Active()) return;
  // Counting and output read the selection from the store, so it must be written there first.
  view.SaveSelectionToStore();
  CTTitleDoc& doc = view.Document();
  CMailArticleData* store = doc.LockStore(false);
  if (store == nullptr) return;
  EMLOUTPUTJOB job;
  CountEmlArticles(store->SelectedRecords(), job);
  // The store is not held while the wizard waits for the user, so the records are gathered afresh
  // after the second lock.
  doc.UnlockStore(0);
  if (!RunEmlOutputWizard(job, parent)) return;
  Outcome written;
  store = doc.LockStore(false);
  if (store != nullptr) {
    const std::vector<MAILADDATA*> records = SelectedInOutputOrder(*store);
    // Only the progress dialog takes input while the files are written.
    LongOperationScope busy;
    COutEmlProgressDialog progress(job, parent);
    // Handling events during the writing lets the progress dialog repaint and take a cancel.
    written = OutputEml(*store, records, job, [&] { QApplication::processEvents(); });
    doc.UnlockStore(0);
  }
  if (!written && !written.Error().text.empty()) ShowFailure(written.Error());
  // Done needs success and every counted MIME mail written: 3 of 5 gives the stopped message even
  // without an error.
  CurrentPrompt().Message(written && job.writtenCount == job.mimeCount ? kOutputDone : kOutputStopped,
                          UserPrompt::Kind::Information);
}

}  // namespace taruvo
