// The send dialog's first step: presets, the action and account lists, the
// checks of OK in their order, step 2, the new draft, and ready text files.
#include "compose/ui/CSendMailDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QRadioButton>
#include <QVBoxLayout>

#include <ctime>

#include "compose/draft/DraftEditor.h"
#include "compose/draft/DraftHeaderLines.h"
#include "compose/forward/ForwardText.h"
#include "compose/reserve/ReservationStep.h"
#include "compose/send/NewDraft.h"
#include "compose/send/RecipientNames.h"
#include "compose/send/SendMailText.h"
#include "compose/template/CTaruvoReplaceString.h"
#include "compose/todo/CToDoList.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/ui/CAttachFilesDialog.h"
#include "compose/ui/CMailWizardDialog.h"
#include "compose/ui/CMakingReservationDialog.h"
#include "compose/upload/UploadNames.h"
#include "foundation/files/BomText.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/DialogFolders.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/text/MailText.h"
#include "foundation/ui/DialogStartFolder.h"
#include "foundation/ui/FileFilter.h"
#include "foundation/ui/QtText.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

namespace {

// Collects the fields of an outgoing mail, checks them and turns them into a to-do item with a
// draft, or turns a ready text file into items to be reserved. A header or reply source is set
// first; Prepare then reserves the draft's file name and fills the lists, and ApplyAction and
// FillAccountFields refill the fields on each user choice. OK runs CheckFields, the second step,
// BodyFor and the placing of the draft in that order. Both attachment lists, the encoding and the
// fragment size are kept in the dialog, so they outlast a step back. Questions to the user go
// largely through hooks that can be replaced.
constexpr std::u16string_view kSendActionNames[] = {u"新規送信", u"返信", u"全員に返信", u"転送"};

// Tab moves on to the next field instead of entering a tab character. The height is three text
// lines plus 12 pixels for the frame and margins: a line spacing of 16 gives 60.
QPlainTextEdit* SendRecipientEdit(const QString& name, QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(name);
  edit->setTabChangesFocus(true);
  edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
  return edit;
}

// NoInsert keeps Enter from adding the typed text to the list; the entries come from the account
// alone, through FillAccountFields.
QComboBox* SendHistoryBox(const QString& name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

bool IsReplyAction(ReplyAction action) { return action == ReplyAction::reply || action == ReplyAction::replyAll; }

}  // namespace

// What CheckFields hands to accept. The account is borrowed from the account list and is not null
// in a returned value, and header.from then holds exactly one entry, which BodyFor relies on.
struct CSendMailDialog::Checked {
  CMailHeaderInfo header;
  CAccountData* account = nullptr;
  ReplyAction action = ReplyAction::newMail;
  int quoteChoice = 0;
};

// Builds the widgets and the default hooks, but leaves the action and account lists empty: they
// depend on the source, which is set after construction, and are filled by Prepare. The context
// has been moved from by the time the body runs, so the body must read m_context and not the
// parameter.
CSendMailDialog::CSendMailDialog(SendDialogContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
  setWindowTitle(QStringLiteral("メール送信（１／２）"));
  if (m_context.settings != nullptr) {
    const AppSettings& s = *m_context.settings;
    // A size of 0 stands for no fragmenting, and a negative setting is raised to 0 before the
    // cast, as -1 would otherwise become 4294967295.
    m_fragmentSize = s.MimeMailFragment != 0 ? static_cast<uint32_t>(std::max(0, s.MimeMailFragmentSize)) : 0;
    m_forwardMode = s.FwdMethod == 1 ? ForwardMode::wholeMail : ForwardMode::parts;
  }
  auto* grid = new QGridLayout(this);
  int row = 0;
  // Adds one label and field pair and moves on to the next grid row. The buddy link makes the
  // label's shortcut key put the focus in the field. The row is captured by reference, so calls
  // and the direct addWidget calls share one count.
  const auto labelled = [&](const QString& text, QWidget* field) {
    auto* label = new QLabel(text, this);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    ++row;
  };
  m_action = new QComboBox(this);
  m_action->setObjectName(QStringLiteral("action"));
  labelled(QStringLiteral("ｱｸｼｮﾝ(&A)"), m_action);
  m_account = new QComboBox(this);
  m_account->setObjectName(QStringLiteral("account"));
  labelled(QStringLiteral("自ｱｶｳﾝﾄ(&X)"), m_account);
  m_title = new QLineEdit(this);
  m_title->setObjectName(QStringLiteral("title"));
  labelled(QStringLiteral("ﾀｲﾄﾙ(&T)"), m_title);
  m_to = SendRecipientEdit(QStringLiteral("to"), this);
  m_cc = SendRecipientEdit(QStringLiteral("cc"), this);
  m_bcc = SendRecipientEdit(QStringLiteral("bcc"), this);
  const QString pickTexts[] = {QStringLiteral("選択(&S)"), QStringLiteral("選択(&U)"), QStringLiteral("選択(&V)")};
  const QString pickNames[] = {QStringLiteral("pickTo"), QStringLiteral("pickCc"), QStringLiteral("pickBcc")};
  const QString labels[] = {QStringLiteral("T&o:"), QStringLiteral("&Cc:"), QStringLiteral("&Bcc:")};
  // The four arrays run in parallel, To, Cc, Bcc, and the loop's choice of field follows the same
  // order. A changed order in one of them would join a button to the wrong edit box.
  QPlainTextEdit* edits[] = {m_to, m_cc, m_bcc};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(labels[i], this);
    label->setBuddy(edits[i]);
    grid->addWidget(label, row, 0);
    grid->addWidget(edits[i], row, 1);
    auto* pick = new QPushButton(pickTexts[i], this);
    pick->setObjectName(pickNames[i]);
    pick->setEnabled(static_cast<bool>(m_context.pickFromAddressBook));
    const Field field = i == 0 ? kTo : i == 1 ? kCc : kBcc;
    connect(pick, &QPushButton::clicked, this, [this, field] { OnSelectAddresses(field); });
    m_pickButtons.push_back(pick);
    grid->addWidget(pick, row, 2);
    ++row;
  }
  // Row 2 is the title's row, after action (0) and account (1). Its third column is free, because
  // the selection buttons start in row 3. A row added above the title would need this fixed
  // position moved too.
  grid->addWidget(new QLabel(QStringLiteral("宛先は1行に1つずつ\nいずれかの形式で\n・ｱﾄﾞﾚｽのみ\n・名前 <ｱﾄﾞﾚｽ>"), this), 2, 2,
                  1, 1);
  m_sender = SendHistoryBox(QStringLiteral("sender"), this);
  labelled(QStringLiteral("&Fromの名前"), m_sender);
  m_replyTo = SendHistoryBox(QStringLiteral("replyTo"), this);
  labelled(QStringLiteral("&Reply-To:"), m_replyTo);
  auto* quoteRow = new QHBoxLayout;
  auto* quoteLabel = new QLabel(QStringLiteral("引用(&I)"), this);
  quoteRow->addWidget(quoteLabel);
  m_quoteNone = new QRadioButton(QStringLiteral("しない"), this);
  quoteLabel->setBuddy(m_quoteNone);
  m_quoteNone->setObjectName(QStringLiteral("quoteNone"));
  m_quoteSelection = new QRadioButton(QStringLiteral("選択部分"), this);
  m_quoteSelection->setObjectName(QStringLiteral("quoteSelection"));
  m_quoteWhole = new QRadioButton(QStringLiteral("全文"), this);
  m_quoteWhole->setObjectName(QStringLiteral("quoteWhole"));
  auto* quoteGroup = new QButtonGroup(this);
  for (QRadioButton* b : {m_quoteNone, m_quoteSelection, m_quoteWhole}) {
    quoteGroup->addButton(b);
    quoteRow->addWidget(b);
  }
  m_markReply = new QCheckBox(QStringLiteral("返信(&Z)"), this);
  m_markReply->setObjectName(QStringLiteral("markReply"));
  quoteRow->addWidget(m_markReply);
  grid->addLayout(quoteRow, row++, 0, 1, 3);
  auto* attach = new QPushButton(QStringLiteral("添付(&L)..."), this);
  attach->setObjectName(QStringLiteral("attach"));
  // ChooseAttachments dereferences the settings, so the button is usable only when there are some.
  attach->setEnabled(m_context.settings != nullptr);
  connect(attach, &QPushButton::clicked, this, [this] { ChooseAttachments(); });
  m_textFile = new QPushButton(QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(&P)..."), this);
  m_textFile->setObjectName(QStringLiteral("textFile"));
  auto* note = new QLabel(QStringLiteral("作成済みのﾃｷｽﾄﾌｧｲﾙを送るときは右のﾎﾞﾀﾝを押してください。上の設定は自ｱｶｳﾝﾄと添付以外すべて無効です。"),
                          this);
  note->setWordWrap(true);
  grid->addWidget(attach, row, 0);
  grid->addWidget(note, row, 1);
  grid->addWidget(m_textFile, row++, 2);
  auto* buttons = new QHBoxLayout;
  auto* next = new QPushButton(QStringLiteral("次へ(&G)>>"), this);
  next->setObjectName(QStringLiteral("next"));
  next->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* help = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"), this);
  help->setObjectName(IdName(kHelpId));
  ConnectHelpButton(this, help, &CSendMailDialog::helpRequested);
  buttons->addStretch();
  buttons->addWidget(next);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  grid->addLayout(buttons, row, 0, 1, 3);
  connect(next, &QPushButton::clicked, this, &CSendMailDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CSendMailDialog::reject);
  connect(m_textFile, &QPushButton::clicked, this, &CSendMailDialog::OnTextFile);
  // The activated signal comes only from a choice by the user, not from setCurrentIndex. Prepare
  // therefore calls ApplyAction and FillAccountFields itself, and ApplyAction can put the old
  // index back without being entered again.
  connect(m_action, &QComboBox::activated, this, [this] { ApplyAction(); });
  connect(m_account, &QComboBox::activated, this, [this] { FillAccountFields(); });

  // Each hook holds a default that asks the real user or reads the real clock. They capture this
  // where they need a parent window, so they must not be called after the dialog is gone.
  hooks.runWizard = [](CMailWizardDialog& wizard) { return wizard.exec(); };
  hooks.askDistortion = [this](const std::u16string& text) { return AskForwardDistortion(text, this); };
  hooks.chooseTextFile = [this]() -> std::optional<std::filesystem::path> {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("ファイルのアップロード"),
                                                      DialogStartFolder(kFolderSendTextFile),
                                                      QtNameFilter({u"すべてのファイル", u"*.*"}));
    if (file.isEmpty()) return std::nullopt;
    return PathFromWide(FromQString(file));
  };
  // Yes gives 1, No gives 0, and Cancel or closing the box gives -1, which OnTextFile takes as a
  // reason to stop.
  hooks.askSplit = [this]() {
    const auto answer = QMessageBox::question(this, QStringLiteral("タルボ"),
                                              QStringLiteral("/POSTの行を境に複数のメッセージに分けますか？"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return answer == QMessageBox::Yes ? 1 : answer == QMessageBox::No ? 0 : -1;
  };
  hooks.clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

CSendMailDialog::~CSendMailDialog() {
  // A dialog closed without placing its draft (cancelled, or its wizard
  // step refused) leaves no empty draft behind in UPLOAD/.
  if (m_item != nullptr && m_item->HasFile()) ReleaseUploadFileName(m_item->GetFilePath());
}

// Copies the header into a source owned by the dialog, so the caller's header need not outlive the
// call. It has to come before Prepare, which reads the source and the preset account only once.
void CSendMailDialog::SetHeader(const CMailHeaderInfo& header, uint32_t accountId) {
  m_ownSource = ReplySource{};
  m_ownSource.Header(ReplyAction::newMail) = header;
  FillRecipientNames(m_ownSource.Header(ReplyAction::newMail));
  m_source = &m_ownSource;
  m_presetAccount = accountId;
}

// Keeps a pointer to the caller's source, which must therefore outlive the dialog, and fills in
// names in its headers in place. Without an account the preset is 0; if no listed account has that
// id, Prepare selects the first one.
void CSendMailDialog::SetReplySource(ReplySource& source) {
  for (CMailHeaderInfo& header : source.headers) FillRecipientNames(header);
  m_source = &source;
  m_presetAccount = source.account ? source.account->id : 0;
}

const CMailHeaderInfo* CSendMailDialog::SourceHeader(ReplyAction action) const {
  return &m_source->Header(action);
}

// The list index is the enum value, since Prepare adds the names in enum order from 0. With
// nothing selected the index -1 becomes 0, so code that must tell the two apart has to test
// currentIndex itself, as CheckFields does.
ReplyAction CSendMailDialog::Action() const {
  return static_cast<ReplyAction>(std::max(0, m_action->currentIndex()));
}

// Does its work once; later calls return true at once, so every entry point can ask for it. The
// order matters: the action list must be filled before ApplyAction reads it, and the account list
// before FillAccountFields does.
bool CSendMailDialog::Prepare() {
  if (m_prepared) return true;
  m_prepared = true;
  m_item = std::make_unique<CSendMailToDoItem>();
  {
    // The handle lives only in this block, so the rest of the preparation, which can stop at a
    // question to the user, runs without it.
    CToDoListHandle handle(*m_context.container);
    if (Outcome named = MakeUploadFileName(LockToDoList(handle), *m_item); !named) {
      ShowFailure(named.Error());
      return false;
    }
  }
  // The source's allowed value is the last action offered. With allowed 2 and a preset action of
  // 3, entries 0 to 2 are added and min(3, 2) selects entry 2. The test against 4 keeps the index
  // inside kSendActionNames.
  const int highest = static_cast<int>(m_source->allowed);
  for (int i = 0; i <= highest && i < 4; ++i) m_action->addItem(ToQString(kSendActionNames[i]));
  m_action->setCurrentIndex(std::min(static_cast<int>(m_source->action), highest));
  int select = 0;
  if (m_context.accounts != nullptr) {
    const auto& accounts = m_context.accounts->Accounts;
    for (size_t i = 0; i < accounts.size(); ++i) {
      // The list index maps to the account's id; the address is only shown.
      m_account->addItem(ToQString(accounts[i]->Address), QVariant::fromValue(accounts[i]->ID));
      if (accounts[i]->ID == m_presetAccount) select = static_cast<int>(i);
    }
  }
  // A preset id that matches no account leaves select at 0, the first entry; an empty list gets
  // -1, which SelectedAccount answers with null.
  m_account->setCurrentIndex(m_account->count() > 0 ? select : -1);
  if (!m_source->refusal.empty()) CurrentPrompt().Message(m_source->refusal, UserPrompt::Kind::Information);
  ApplyAction();
  // A preset forward can be refused in ApplyAction, which then restores the previous index. If
  // that leaves no action selected, the preparation fails and exec returns without showing the
  // window.
  if (m_action->currentIndex() < 0) return false;
  FillAccountFields();
  QuoteDefaults defaults;
  if (m_context.settings != nullptr) {
    defaults = {m_context.settings->IncludeDefaultSel, m_context.settings->IncludeDefaultNosel,
                m_context.settings->IncludeOrigMes, m_context.settings->IncludeOrigMes2};
  }
  // The result uses the same codes as QuoteChoice: 1 is the selected part, 2 the whole text, and
  // other values no quote. Whether the source has a selection is part of the decision.
  const int choice = DefaultQuoteChoice(defaults, !m_source->selection.empty());
  (choice == 1 ? m_quoteSelection : choice == 2 ? m_quoteWhole : m_quoteNone)->setChecked(true);
  for (QPushButton* pick : m_pickButtons) {
    if (m_addressBookOff) pick->setEnabled(false);
  }
  return true;
}

// Adds the picked addresses to the lines already typed rather than replacing them. A cancelled or
// empty pick leaves the field untouched. Since setPlainText puts the cursor at the start, it is
// moved to the end for further typing.
void CSendMailDialog::OnSelectAddresses(Field field) {
  if (m_addressBookOff || !m_context.pickFromAddressBook) return;
  auto* edit = qobject_cast<QPlainTextEdit*>(WidgetOf(field));
  if (edit == nullptr) return;
  std::vector<ADDRESS_NAME> picked;
  if (!m_context.pickFromAddressBook(picked) || picked.empty()) return;
  edit->setPlainText(ToQString(AppendAddressEditLines(FromQString(edit->toPlainText()), picked)));
  edit->moveCursor(QTextCursor::End);
  edit->setFocus();
}

// Prepares before the window appears, so a failure there ends in Rejected with no dialog shown.
int CSendMailDialog::exec() {
  if (!Prepare()) return QDialog::Rejected;
  return QDialog::exec();
}

// Replaces the title and all recipients with those of the chosen action's header, so text typed
// before a change of action is lost. The distortion question comes first because a refusal must
// leave the fields as they are.
void CSendMailDialog::ApplyAction() {
  ReplyAction action = Action();
  // The question concerns only a forward sent as parts: a whole mail is enclosed unchanged. Once
  // answered with 6 or 7 it is not put again in this dialog, even if the user moves to another
  // action and back.
  if (action == ReplyAction::forward && !m_distortionAsked && m_forwardMode == ForwardMode::parts &&
      m_context.settings != nullptr && m_context.settings->FwdDistortionWarning != 0) {
    const ForwardDistortion distortion = CheckForwardDistortion(m_source->forward, m_source->decoder.get());
    if (distortion.Any()) {
      const int answer = hooks.askDistortion(distortion.Text());
      if (answer != 6 && answer != 7) {
        // Refused: the selection goes back and nothing else changes, so a
        // title or recipients typed meanwhile stay as they are.
        m_action->setCurrentIndex(m_previousAction);
        return;
      } else {
        // Answer 6 switches to the whole-mail mode and 7 keeps the parts. The mode then holds for
        // the attachments, the body and the notice at OK.
        if (answer == 6) m_forwardMode = ForwardMode::wholeMail;
        m_distortionAsked = true;
      }
    }
  }
  const CMailHeaderInfo* header = SourceHeader(action);
  const std::u16string prefix = m_context.settings != nullptr ? m_context.settings->FwdTitlePrefix : u"Fw: ";
  m_title->setText(ToQString(header ? SendTitleFor(action, *header, prefix) : u""));
  m_to->setPlainText(ToQString(header ? AddressEditText(header->to) : u""));
  m_cc->setPlainText(ToQString(header ? AddressEditText(header->cc) : u""));
  m_bcc->setPlainText(ToQString(header ? AddressEditText(header->bcc) : u""));
  // Quoting and the reply mark apply to the two reply actions only. The mark is set again on each
  // change of action, so a mark the user cleared comes back when a reply is chosen anew.
  const bool reply = IsReplyAction(action);
  for (QWidget* w : std::initializer_list<QWidget*>{m_quoteNone, m_quoteSelection, m_quoteWhole, m_markReply}) {
    w->setEnabled(reply);
  }
  m_markReply->setChecked(reply);
  m_textFile->setEnabled(action != ReplyAction::forward);
  // Recorded only after the fields are filled, so a refused forward finds here the last action
  // that really took effect.
  m_previousAction = static_cast<int>(action);
}

CAccountData* CSendMailDialog::SelectedAccount() const {
  if (m_context.accounts == nullptr || m_account->currentIndex() < 0) return nullptr;
  return m_context.accounts->FindById(m_account->currentData().toUInt());
}

// Adding the first entry to an empty combo box also selects it, so the account's current values
// are written into the edit fields after their lists are filled. Without an account both boxes
// stay empty.
void CSendMailDialog::FillAccountFields() {
  m_sender->clear();
  m_replyTo->clear();
  CAccountData* account = SelectedAccount();
  if (account == nullptr) return;
  account->RememberHandle();
  for (const std::u16string& h : account->Handles) m_sender->addItem(ToQString(h));
  m_sender->setEditText(ToQString(account->Handle));
  account->RememberReplyAddress();
  for (const std::u16string& r : account->ReplyAddresses) m_replyTo->addItem(ToQString(r));
  m_replyTo->setEditText(ToQString(account->ReplyAddress));
}

int CSendMailDialog::QuoteChoice() const {
  return m_quoteSelection->isChecked() ? 1 : m_quoteWhole->isChecked() ? 2 : 0;
}

QWidget* CSendMailDialog::WidgetOf(Field field) const {
  switch (field) {
    case kAction: return m_action;
    case kAccount: return m_account;
    case kTitle: return m_title;
    case kTo: return m_to;
    case kCc: return m_cc;
    case kBcc: return m_bcc;
    case kSender: return m_sender;
    case kReplyTo: return m_replyTo;
  }
  return nullptr;
}

// An empty message means the user has just answered a question about this field, so only the focus
// moves. The field is also kept in m_focused, which accept clears at the start of each try.
void CSendMailDialog::Fail(std::u16string_view message, Field field) {
  if (!message.empty()) CurrentPrompt().Message(message, UserPrompt::Kind::Warning);
  m_focused = field;
  WidgetOf(field)->setFocus();
}

// Stops at the first field that fails and puts the focus there. The format checks come before the
// two questions on a missing title and missing recipients, so the user is not asked about a mail
// that would be turned back anyway.
std::optional<CSendMailDialog::Checked> CSendMailDialog::CheckFields() {
  Checked c;
  if (m_action->currentIndex() < 0) {
    Fail(u"アクションを選択してください。", kAction);
    return std::nullopt;
  }
  c.action = Action();
  c.account = SelectedAccount();
  if (c.account == nullptr) {
    Fail(u"どのアカウントから送るかを選択してください。", kAccount);
    return std::nullopt;
  }
  const std::pair<std::u16string_view, Field> fields[] = {{u"To: ", kTo}, {u"Cc: ", kCc}, {u"Bcc: ", kBcc}};
  std::vector<ADDRESS_NAME>* lists[] = {&c.header.to, &c.header.cc, &c.header.bcc};
  for (size_t i = 0; i < 3; ++i) {
    std::u16string message;
    // The cast holds because WidgetOf returns one of the three plain text edits for kTo, kCc and
    // kBcc.
    const auto* edit = static_cast<QPlainTextEdit*>(WidgetOf(fields[i].second));
    if (!ParseAddressEdit(fields[i].first, FromQString(edit->toPlainText()), *lists[i], message)) {
      Fail(message, fields[i].second);
      return std::nullopt;
    }
  }
  c.header.from.push_back(SenderFromField(FromQString(m_sender->currentText()), c.account->Address));
  // Line breaks at the end of the parser's message are cut before it is shown, so a text ending in
  // CR LF loses both characters.
  std::u16string replyError;
  if (!ValidateAddressList(FromQString(m_replyTo->currentText()), c.header.replyTo, 1, &replyError)) {
    while (!replyError.empty() && (replyError.back() == u'\n' || replyError.back() == u'\r')) replyError.pop_back();
    Fail(u"Reply-To: の形式が間違っています。\r\n" + replyError, kReplyTo);
    return std::nullopt;
  }
  c.quoteChoice = QuoteChoice();
  c.header.subject = FromQString(m_title->text());
  if (c.header.subject.empty() &&
      !CurrentPrompt().YesNo(u"タイトルが指定されていません。タイトルなしで送りますか？", false)) {
    Fail(u"", kTitle);
    return std::nullopt;
  }
  // One recipient in any of the three lists is enough to skip the question.
  if (c.header.to.empty() && c.header.cc.empty() && c.header.bcc.empty() &&
      !CurrentPrompt().YesNo(u"宛先が指定されていません。宛先なしのまま先に進みますか？", false)) {
    Fail(u"", kTo);
    return std::nullopt;
  }
  return c;
}

// Writes the forwarded parts at most once, whether the attachment button or OK comes first;
// building again would discard the user's edits to the list. The flag is set only on success, so a
// failure can be tried again. The folder derives from the item's path, so Prepare must have run.
bool CSendMailDialog::PrepareForwardAttachments() {
  if (m_forwardBuilt) return true;
  const std::filesystem::path upload = m_context.dataFolder / "UPLOAD";
  // Built in a local list, so a failure leaves the member as it was.
  std::vector<std::u16string> out;
  if (Outcome built = BuildForwardAttachments(ForwardFolderOf(m_item->fullPath), m_source->forward,
                                              m_source->decoder.get(), m_forwardMode, upload, out);
      !built) {
    ShowFailure(built.Error());
    return false;
  }
  m_forwardAttachments = std::move(out);
  m_forwardBuilt = true;
  return true;
}

// A new mail takes the preset text, and a reply the quoted original. A forward as parts is the
// start line, the quoted mail and the end line; as a whole mail it is empty, since the original
// travels as an attachment. The quote mark from step 2 serves replies only, while forwards use
// FwdLeader.
std::u16string CSendMailDialog::BodyFor(const Checked& c, std::u16string_view quoteMark, int64_t time) {
  const AppSettings* s = m_context.settings;
  switch (c.action) {
    case ReplyAction::newMail: return m_bodyText;
    case ReplyAction::reply:
    case ReplyAction::replyAll:
      return ReplyBody(c.quoteChoice, m_source->quoteText, m_source->selection, quoteMark,
                       s != nullptr && s->WrapIncludeLines != 0 ? m_context.rewrapper : nullptr,
                       s != nullptr && s->IncludeNoWrapClickableString != 0);
    case ReplyAction::forward: break;
  }
  if (m_forwardMode == ForwardMode::wholeMail) return {};
  CTaruvoReplaceString templates;
  const ADDRESS_NAME& from = c.header.from.front();
  templates.SetValues(from.address, from.displayName, m_source->forward.fromAddress, m_source->forward.fromName,
                      time);
  std::u16string body;
  if (s != nullptr && !s->FwdStartLine.empty()) {
    body += templates.Replace(s->FwdStartLine);
    // Ends the start line so that the quoted mail begins on a line of its own.
    EndWithLineBreak(body);
  }
  const std::u16string forwarded =
      ForwardedMailText(m_source->forward, m_source->decoder.get(),
                        s != nullptr ? ForwardHeaderChoiceOf(s->FwdMailHeader, s->FwdMailHeaderField)
                                     : ForwardHeaderChoice{});
  if (m_source->decoder) {
    // A part that could not be decoded is missing from the forwarded text.
    for (const Failure& failure : m_source->decoder->TakeFailures()) ShowFailure(failure);
  }
  std::u16string quoted;
  // With no text to forward, no quote is added and the start and end lines follow each other
  // directly.
  if (!forwarded.empty()) {
    (void)QuoteTextLines(quoted, forwarded, s != nullptr ? s->FwdLeader : u"> ",
                         s != nullptr && s->FwdWrapLine != 0 ? m_context.rewrapper : nullptr,
                         s != nullptr && s->FwdNoWrapClickableString != 0);
    EndWithLineBreak(quoted);
  }
  body += quoted;
  if (s != nullptr && !s->FwdEndLine.empty()) {
    std::u16string end = templates.Replace(s->FwdEndLine);
    EndWithLineBreak(end);
    body += end;
  }
  return body;
}

// Drives the whole OK path. A failed check, a step back or a failed build of the attachments or
// draft returns with the dialog still open for another try, while leaving step 2 in any other way
// than forward or back closes this dialog too.
void CSendMailDialog::accept() {
  m_focused.reset();
  if (!m_prepared && !Prepare()) return;
  std::optional<Checked> checked = CheckFields();
  if (!checked) return;
  Checked& c = *checked;
  CAccountData& account = *c.account;
  // Written as soon as the fields pass and before step 2 opens, so the account keeps the new
  // defaults even if the user then goes back or cancels.
  if (account.ChangeDefaultHandle != 0) account.Handle = FromQString(m_sender->currentText());
  if (account.ChangeDefaultReplyAddress != 0) account.ReplyAddress = FromQString(m_replyTo->currentText());
  if (IsReplyAction(c.action) && m_context.settings != nullptr) SetQuoteMode(*m_context.settings, c.quoteChoice);

  // The clock is read once, so step 2 and the forward templates work with the same time.
  const int64_t time = hooks.clock();
  CMailWizardDialog wizard(this);
  wizard.Init(m_context.dataFolder, account.ID, IsReplyAction(c.action), c.header, time);
  const int step2 = hooks.runWizard(wizard);
  if (step2 == CMailWizardDialog::kBack) return;
  if (step2 != QDialog::Accepted) {
    reject();
    return;
  }
  const std::u16string quoteMark = wizard.QuoteMark();
  // Run only after step 2 is accepted, and before the list is copied into the item below.
  if (c.action == ReplyAction::forward && !PrepareForwardAttachments()) return;

  CSendMailToDoItem& item = *m_item;
  // Copied rather than moved, so the lists are still complete if placing the draft fails and OK is
  // pressed again.
  item.Attach = c.action == ReplyAction::forward ? m_forwardAttachments : m_attachments;
  item.Encd = m_encoding;
  item.Frgsz = m_fragmentSize;
  item.SetTitleFromSubject(c.header.subject);
  const std::u16string body = BodyFor(c, quoteMark, time);
  if (c.action == ReplyAction::forward && m_forwardMode == ForwardMode::wholeMail) {
    CurrentPrompt().Message(u"元メールの本文はカプセル化されて添付されるため、エディタ内には表示されません。",
                            UserPrompt::Kind::Information);
  }
  item.Acnt = account.ID;
  item.Room = m_source->roomId;
  item.Atcl = IsReplyAction(c.action) ? m_source->articleId : 0;
  item.Leader = quoteMark;
  // Only the first id of the answered header goes into InReplyTo, while the references are taken
  // whole. With no id in the header, InReplyTo is left as it is.
  if (m_markReply->isChecked() && IsReplyAction(c.action)) {
    const CMailHeaderInfo& answered = m_source->Header(c.action);
    if (!answered.inReplyTo.empty()) item.InReplyTo = answered.inReplyTo.front();
    item.References = answered.references;
  }
  const std::u16string text = ComposeDraftText(c.header, wizard.GetHeaderText(), body, wizard.GetFooterText());
  if (m_context.settings != nullptr && m_context.settings->UseExternalEditor != 0) {
    // The external editor writes the draft in its own encoding and keeps the
    // item out of the to-do list until the draft is first saved there.
    (void)CurrentDraftEditor().EditNewDraft(text, m_item);
    QDialog::accept();
    return;
  }
  CSendMailToDoItem* placed = nullptr;
  const Outcome outcome = PlaceNewDraft(m_item, text, *m_context.container, *m_context.saves, placed);
  // A null pointer means no draft was placed: the error is shown and the dialog stays. A set
  // pointer with a failed outcome means the draft exists all the same, so the error is shown if it
  // has a text and the work goes on to the editor.
  if (placed == nullptr) {
    ShowFailure(outcome.Error());
    return;
  }
  if (!outcome && !outcome.Error().text.empty()) ShowFailure(outcome.Error());
  // The list is told of the new item before the editor opens.
  if (m_context.listChanged) m_context.listChanged();
  m_placed = placed;
  CurrentDraftEditor().EditDraft(text, *placed, true);
  QDialog::accept();
}

// Needs only the account from the fields above, plus the dialog's attachments, encoding and
// fragment size; title, recipients and quote are not read. The file is read whole before items are
// made from it, so a cancel or a read error up to then creates none.
void CSendMailDialog::OnTextFile() {
  if (!m_prepared && !Prepare()) return;
  if (Action() == ReplyAction::forward && !m_forwardAttachments.empty()) {
    CurrentPrompt().Message(
        u"アクションを「転送」以外にしてください。ファイルを添付する場合はアクションを変えてからファイルを指定し直してください。",
        UserPrompt::Kind::Information);
  }
  CAccountData* account = SelectedAccount();
  if (account == nullptr) {
    Fail(u"どのアカウントから送るか選択してください。", kAccount);
    return;
  }
  const std::optional<std::filesystem::path> path = hooks.chooseTextFile();
  if (!path) return;
  std::vector<std::u16string> lines;
  TextFileEncoding encoding = kTextShiftJis;
  try {
    CXXFile file(64 * 1024);
    if (!file.Open(*path, CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::modeOutsideFile)) {
      CurrentPrompt().Message(WideFromPath(*path) + u" ファイルを開けません。", UserPrompt::Kind::Warning);
      return;
    }
    BomTextReader reader(file);
    encoding = reader.GetEncoding();
    std::u16string line;
    while (reader.ReadLine(line)) lines.push_back(line);
  } catch (const CFileException&) {
    CurrentPrompt().Message(WideFromPath(*path) + u" ファイルを開けません。", UserPrompt::Kind::Warning);
    return;
  }
  bool split = false;
  // The question comes up only if the text holds such a command. An answer of 1 splits the text, 0
  // keeps it as one, and a negative one ends the operation.
  if (HasTextEndCommand(lines)) {
    const int answer = hooks.askSplit();
    if (answer < 0) return;
    split = answer == 1;
  }
  ReadyTextFields fields;
  fields.accountId = account->ID;
  fields.attachments = m_attachments;
  fields.encoding = m_encoding;
  fields.fragmentSize = m_fragmentSize;
  fields.fileEncoding = encoding;
  std::vector<std::unique_ptr<CToDoItem>> items;
  if (Outcome made = MakeReadyTextItems(SplitReadyText(lines, split), fields, *m_context.container, items); !made) {
    ShowFailure(made.Error());
    return;
  }
  m_readyTextCount = items.size();
  // With no items there is nothing to reserve, so the dialog closes as accepted with a count of 0.
  if (items.empty()) {
    QDialog::accept();
    return;
  }
  // Asked only when the context brings no chooser of its own. It is declared outside the services
  // so that it is still alive while the reservation runs.
  QtReservationKindChooser dialogChooser(this);
  const ReservationServices services{*m_context.container, *m_context.saves,
                                     m_context.chooser != nullptr ? *m_context.chooser : dialogChooser,
                                     m_context.settings == nullptr || m_context.settings->ReservationMessage != 0,
                                     m_context.listChanged, [](const Failure& failure) { ShowFailure(failure); }};
  // If the reservation does not go through, the count goes back to 0 and the dialog stays open.
  if (ReserveNewToDoItems(items, true, services)) {
    QDialog::accept();
  } else {
    m_readyTextCount = 0;
  }
}

// Returns 6 to enclose the mail whole, 7 to accept the distortion and 2 to cancel. Closing the box
// or pressing Escape makes exec return 0, which the last line turns into 2, so callers see only
// these three values.
int AskForwardDistortion(const std::u16string& conditions, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("タルボ"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("このメールをタルボで転送すると変形します。"), &dialog));
  auto* lines = new QLabel(ToQString(conditions), &dialog);
  lines->setObjectName(QStringLiteral("conditions"));
  layout->addWidget(lines);
  auto* question = new QLabel(
      QStringLiteral("元のメールを入れ子メールとしてカプセル化して転送すると変形せずに送れます。どうしますか？"), &dialog);
  question->setWordWrap(true);
  layout->addWidget(question);
  auto* row = new QHBoxLayout;
  const std::pair<QString, int> buttons[] = {{QStringLiteral("入れ子メールとして転送する(&C)"), 6},
                                             {QStringLiteral("変形してもかまわない(&N)"), 7},
                                             {QStringLiteral("キャンセル"), 2}};
  for (const auto& [text, result] : buttons) {
    auto* button = new QPushButton(text, &dialog);
    // The result is copied into the lambda because the loop variable is gone by the time of the
    // click. The dialog can be captured by reference, as it lives until exec has returned.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, result = result] { dialog.done(result); });
    row->addWidget(button);
  }
  layout->addLayout(row);
  const int answer = dialog.exec();
  return answer == 6 || answer == 7 ? answer : 2;
}

void CSendMailDialog::ChooseAttachments() {
  // For 転送 the list edited is that of the forwarded parts, written to disk
  // now (once per dialog), which OK then takes as it is.
  if (!m_prepared && !Prepare()) return;
  const bool forward = Action() == ReplyAction::forward;
  if (forward && !PrepareForwardAttachments()) return;
  std::vector<std::u16string>& attachments = forward ? m_forwardAttachments : m_attachments;
  // The dialog edits an item of its own; the reservation made at OK takes
  // the result.
  CSendMailToDoItem chosen;
  // Starts from the current values, so the attachment dialog shows what was chosen before.
  chosen.Attach = attachments;
  chosen.Encd = m_encoding;
  chosen.Frgsz = m_fragmentSize;
  CAttachFilesDialog dialog(chosen, nullptr, *m_context.settings, m_context.dataFolder / "UPLOAD", this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Copied back only after acceptance, so a cancel changes nothing. The reference leads to the
  // list of the current action, while the encoding and fragment size are shared by all actions and
  // by ready text files.
  attachments = chosen.Attach;
  m_encoding = chosen.Encd;
  m_fragmentSize = chosen.Frgsz;
}

}  // namespace taruvo
