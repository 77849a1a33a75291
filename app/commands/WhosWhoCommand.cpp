/*
 * Opens the address book dialog for three callers: the plain command, a run with entries to add,
 * and a pick for another dialog. MakeContext gathers what they share from the application and its
 * settings, the caller puts its own mode's fields on top, and RunDialog shows the result modally.
 * The context carries pointers into the settings and to the caller's vector, so both have to last
 * until the dialog has closed.
 */
#include "app/commands/WhosWhoCommand.h"

#include <QApplication>
#include <QWidget>

#include "addressbook/ui/CTWhosWhoDialog.h"
#include "appcore/IdleQueue.h"
#include "appcore/NotificationCodes.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "codec/header/CMailHeaderInfo.h"
#include "compose/ui/SendDialogs.h"
#include "sort/expression/CTSPItem.h"

namespace taruvo {

WhosWhoDialogContext ProgramWhosWho::MakeContext() {
  WhosWhoDialogContext dialogContext;
  dialogContext.list = m_app.WhosWho();
  dialogContext.dataFolder = m_context.DataFolder();
  dialogContext.initialSortColumn = m_context.Settings().WhosWhoOrder;
  // The setting counts the other way round: 0 shows the memo at the start, any other value hides
  // it.
  dialogContext.initialShowMemo = m_context.Settings().WhosWhoInfo2 == 0;
  dialogContext.outputEncoding = &m_context.Settings().WhosWhoOutputTFCS;
  dialogContext.addExt = m_context.Settings().AddExt != 0;
  // Letter case and character width alike, blanks and line breaks ignored.
  dialogContext.compileFilter = [](std::u16string_view expression, std::u16string& error) -> WhosWhoMatcher {
    std::shared_ptr<CTSPItem> item = CTSPItem::Create(expression, error, false, false, true);
    if (!item) return nullptr;
    // The matcher shares ownership of the compiled expression, so it stays usable after
    // compileFilter has returned; an expression that does not compile gives a null matcher
    // instead.
    return [item](std::u16string_view text) { return item->Evaluate(MatchSource::Text(text)); };
  };
  dialogContext.startMail = [this](int field, const std::vector<ADDRESS_NAME>& recipients) {
    if (m_sendDialogs == nullptr) return false;
    // Field 1 fills Cc and 2 fills Bcc; any other number, 0 included, falls through to To.
    CMailHeaderInfo header;
    (field == 1 ? header.cc : field == 2 ? header.bcc : header.to) = recipients;
    return m_sendDialogs->OpenWithRecipients(header, QApplication::activeModalWidget());
  };
  return dialogContext;
}

// What was added, edited or imported reaches WHOSWHO.DAB at once, not only
// at the next save of everything (the file has told the user of a
// failure), and the windows show the names anew whatever the dialog did.
int ProgramWhosWho::RunDialog(WhosWhoDialogContext dialogContext, QWidget* parent) {
  if (dialogContext.list == nullptr) return QDialog::Rejected;
  int result = QDialog::Rejected;
  {
    // The inner block destroys the dialog before the notification is posted. A parent given by the
    // caller wins over the one from m_parent.
    CTWhosWhoDialog dialog(std::move(dialogContext), parent != nullptr ? parent : m_parent ? m_parent() : nullptr);
    result = dialog.exec();
    if (dialog.Changed()) (void)m_app.SaveWhosWho();
  }
  m_idleQueue.PostIdleMessage(CIdleMessage::kAllChildFrames, 0, kNotifyAddressBookChanged, 0);
  return result;
}

void ProgramWhosWho::RunPlain() { (void)RunDialog(MakeContext(), nullptr); }

void ProgramWhosWho::Run(const std::vector<std::u16string>& entries) {
  WhosWhoDialogContext dialogContext = MakeContext();
  dialogContext.autoAdd = entries;
  (void)RunDialog(std::move(dialogContext), nullptr);
}

bool ProgramWhosWho::Pick(std::vector<ADDRESS_NAME>& picked, QWidget* parent) {
  WhosWhoDialogContext dialogContext = MakeContext();
  dialogContext.pickList = &picked;
  dialogContext.sendCaption = QStringLiteral("OK");
  return RunDialog(std::move(dialogContext), parent) == QDialog::Accepted;
}

}  // namespace taruvo
