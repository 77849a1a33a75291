// Step 2 of the send dialog: the template boxes with their live
// expansions, the quote mark, deleting a template from its history, and
// keeping the choices in UPHEADER.DAB on OK or when asked.
#include "compose/ui/CMailWizardDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "compose/send/SendMailText.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

namespace {

// Lets the user choose or type a header and a footer template and see each with its placeholders
// replaced. Init comes first: it loads the stored data, sets the replacement values and fills the
// boxes. From then on each edit refreshes the expansions and sets m_modified, while m_filling
// silences the changes the code itself makes to the boxes. OK stores the choices without asking;
// cancel and back ask first if something was modified, and close with different results.
QPlainTextEdit* MailWizardReadOnly(const QString& name, int lines, QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 12);
  return edit;
}

}  // namespace

std::u16string CMailWizardDialog::HelpText() {
  static constexpr std::u16string_view kLines[] = {
      u"改行→ %/ 改行",
      u"自分→ %n ﾊﾝﾄﾞﾙ   %i ｱﾄﾞﾚｽ",
      u"相手→ %N ﾊﾝﾄﾞﾙ   %I ｱﾄﾞﾚｽ",
      u"年→ %Y 4桁   %y 2桁",
      u"月→ %M 2桁   %m ｾﾞﾛｻﾌﾟﾚｽ   %p 英小3   %P 英大3   %o 英小ﾌﾙ   %O 英大ﾌﾙ",
      u"日→ %D 2桁   %d ｾﾞﾛｻﾌﾟﾚｽ",
      u"曜日→ %W 漢字   %w 英小3   %V 英大3   %u 英小ﾌﾙ   %U 英大ﾌﾙ",
      u"時→ %H 00-23(2桁)   %h 0-23(ｾﾞﾛｻﾌﾟﾚｽ)   %G 00-11(2桁)   %g 0-11(ｾﾞﾛｻﾌﾟﾚｽ)",
      u"     %K 01-12(2桁)   %k 1-12(ｾﾞﾛｻﾌﾟﾚｽ)",
      u"分→ %T 2桁   %t ｾﾞﾛｻﾌﾟﾚｽ",
      u"AMPM→ %A 午前/午後   %B AM/PM   %a a.m./p.m.   %b am/pm",
      u"ﾌｨｰﾙﾄﾞ指定→ %数字- 左寄せ   %数字+ 右寄せ   %数字= ｾﾝﾀﾘﾝｸﾞ",
      u"その他→ %% 文字%   %> 行末ｽﾍﾟｰｽを放置   %< 行末ｽﾍﾟｰｽを除去",
  };
  std::u16string text;
  for (std::u16string_view line : kLines) {
    text += line;
    text += u"\r\n";
  }
  return text;
}

CMailWizardDialog::CMailWizardDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("メール送信（２／２）"));
  auto* grid = new QGridLayout(this);
  m_header = new QComboBox(this);
  m_header->setObjectName(QStringLiteral("header"));
  m_header->setEditable(true);
  // Without this, Enter would add the typed text to the drop-down list, which should show just the
  // entries of the stored history.
  m_header->setInsertPolicy(QComboBox::NoInsert);
  m_footer = new QComboBox(this);
  m_footer->setObjectName(QStringLiteral("footer"));
  m_footer->setEditable(true);
  m_footer->setInsertPolicy(QComboBox::NoInsert);
  m_headerView = MailWizardReadOnly(QStringLiteral("headerView"), 3, this);
  m_footerView = MailWizardReadOnly(QStringLiteral("footerView"), 3, this);
  m_quote = new QLineEdit(this);
  m_quote->setObjectName(QStringLiteral("quote"));
  m_help = MailWizardReadOnly(QStringLiteral("help"), 8, this);
  m_help->setLineWrapMode(QPlainTextEdit::NoWrap);
  setMinimumWidth(620);
  m_delete = new QPushButton(QStringLiteral("削除(&D)"), this);
  m_delete->setObjectName(QStringLiteral("delete"));
  // Stays disabled until the event filter sees the focus enter one of the two template boxes.
  m_delete->setEnabled(false);
  auto* headerLabel = new QLabel(QStringLiteral("ﾍｯﾀﾞ(&H)"), this);
  headerLabel->setBuddy(m_header);
  auto* footerLabel = new QLabel(QStringLiteral("ﾌｯﾀ(&F)"), this);
  footerLabel->setBuddy(m_footer);
  auto* quoteLabel = new QLabel(QStringLiteral("引用符号(&I)"), this);
  quoteLabel->setBuddy(m_quote);
  grid->addWidget(headerLabel, 0, 0);
  grid->addWidget(m_header, 0, 1);
  grid->addWidget(m_delete, 0, 2);
  grid->addWidget(m_headerView, 1, 1, 1, 2);
  grid->addWidget(footerLabel, 2, 0);
  grid->addWidget(m_footer, 2, 1);
  grid->addWidget(m_footerView, 3, 1, 1, 2);
  grid->addWidget(quoteLabel, 4, 0);
  grid->addWidget(m_quote, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("自動置換文字"), this), 5, 0);
  grid->addWidget(m_help, 5, 1, 1, 2);
  QDialogButtonBox* buttons =
      MakeButtonRow(this, {{QStringLiteral("OK"), QStringLiteral("ok"), QDialogButtonBox::AcceptRole},
                           {QStringLiteral("< 戻る(&B)"), QStringLiteral("back"), QDialogButtonBox::ActionRole},
                           {QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("cancel"), QDialogButtonBox::RejectRole},
                           {QStringLiteral("ﾍﾙﾌﾟ"), IdName(kHelpId), QDialogButtonBox::HelpRole}});
  ConnectHelpButton(this, Button(buttons, IdName(kHelpId)), &CMailWizardDialog::helpRequested);
  grid->addWidget(buttons, 6, 0, 1, 3);
  connect(Button(buttons, QStringLiteral("back")), &QPushButton::clicked, this, &CMailWizardDialog::OnBack);
  connect(m_delete, &QPushButton::clicked, this, &CMailWizardDialog::OnDelete);
  for (QComboBox* box : {m_header, m_footer}) {
    connect(box, &QComboBox::editTextChanged, this, [this] {
      // FillBox also changes the edit text; without this guard, loading the history would count as
      // an edit by the user.
      if (m_filling) return;
      m_modified = true;
      ShowExpansions();
    });
    box->installEventFilter(this);
    // In an editable combo box the focus may be reported by the box or by its inner line edit, so
    // both are watched.
    box->lineEdit()->installEventFilter(this);
  }
  // textEdited comes only from typing, not from setText, so filling the quote mark in Init needs
  // no guard.
  connect(m_quote, &QLineEdit::textEdited, this, [this] { m_modified = true; });
  // Focus on one of these clears the delete target. The delete button is not watched, so a click
  // on it leaves the target set for OnDelete.
  for (QWidget* edit : std::initializer_list<QWidget*>{m_headerView, m_footerView, m_quote, m_help}) {
    edit->installEventFilter(this);
  }
}

CMailWizardDialog::~CMailWizardDialog() = default;

void CMailWizardDialog::Init(const std::filesystem::path& dataFolder, uint32_t accountId, bool reply,
                             const CMailHeaderInfo& header, int64_t time) {
  m_dataFolder = dataFolder;
  m_data = LoadMailWizardData(dataFolder);
  const TemplateParties parties = TemplatePartiesOf(header);
  m_templates.SetValues(parties.ownAddress, parties.ownName, parties.otherAddress, parties.otherName, time);
  // The entry is kept because KeepChoicesAndSave later writes the choices back into it. ApplyEntry
  // has to run before the quote mark and the two histories are read below.
  m_entry = &m_data->EntryFor(accountId, reply);
  m_data->ApplyEntry(*m_entry);

  m_filling = true;
  m_quote->setText(ToQString(m_data->quoteMark));
  m_help->setPlainText(ToQString(HelpText()));
  FillBox(m_header, m_data->headers);
  FillBox(m_footer, m_data->footers);
  m_filling = false;
  // The signals were silenced while filling, so the expansions are brought up to date by hand.
  ShowExpansions();
  m_modified = false;
}

void CMailWizardDialog::FillBox(QComboBox* box, const CHistoryStringArray& history) {
  // The earlier value is put back rather than false: Init holds the flag over two calls, and the
  // first must not end the silence for the second.
  const bool wasFilling = m_filling;
  m_filling = true;
  box->clear();
  for (const std::u16string& entry : history.Entries()) box->addItem(ToQString(entry));
  const int current = history.GetCurrentIndex();
  // The index is used only if it names an entry: with three entries 0 to 2 select one, while -1 or
  // 3 leaves the box with no selection and empty text.
  if (current >= 0 && static_cast<size_t>(current) < history.GetSize()) {
    box->setCurrentIndex(current);
  } else {
    box->setCurrentIndex(-1);
    box->setEditText(QString());
  }
  m_filling = wasFilling;
}

void CMailWizardDialog::ShowExpansions() {
  m_headerView->setPlainText(ToQString(m_templates.Replace(FromQString(m_header->currentText()))));
  m_footerView->setPlainText(ToQString(m_templates.Replace(FromQString(m_footer->currentText()))));
}

// Expanded afresh from the box text with the values set in Init, so it gives what the view shows.
// The widgets outlive the closing of the dialog, which is why this works after OK.
std::u16string CMailWizardDialog::GetHeaderText() { return m_templates.Replace(FromQString(m_header->currentText())); }
std::u16string CMailWizardDialog::GetFooterText() { return m_templates.Replace(FromQString(m_footer->currentText())); }
std::u16string CMailWizardDialog::QuoteMark() const { return FromQString(m_quote->text()); }

bool CMailWizardDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only notes where the focus went; the event itself is passed on, so the widgets behave as
  // usual.
  if (event->type() == QEvent::FocusIn) {
    if (watched == m_header || watched == m_header->lineEdit()) {
      m_target = kHeaderBox;
    } else if (watched == m_footer || watched == m_footer->lineEdit()) {
      m_target = kFooterBox;
    } else {
      m_target = -1;
    }
    m_delete->setEnabled(m_target != -1);
  }
  return QDialog::eventFilter(watched, event);
}

void CMailWizardDialog::OnDelete() {
  if (m_target == -1 || !m_data) return;
  const bool footer = m_target == kFooterBox;
  QComboBox* box = footer ? m_footer : m_header;
  // Read before FillBox, which clears the box.
  const std::u16string text = FromQString(box->currentText());
  (void)m_data->RemoveTemplate(footer, text);
  FillBox(box, footer ? m_data->footers : m_data->headers);
  ShowExpansions();
  // Focus goes back to the box, which makes it the delete target again for a further deletion.
  box->setFocus();
  // So far the template is gone only from the data in memory. Marking the change makes cancel and
  // back ask about it, and a save writes it to the file.
  m_modified = true;
}

void CMailWizardDialog::KeepChoicesAndSave() {
  // Before Init there is no data and no entry, and OK then closes without storing anything.
  if (!m_data || m_entry == nullptr) return;
  // The templates are stored as typed, not expanded: %Y stays %Y and gives the year of the next
  // mail.
  m_data->KeepChoices(*m_entry, FromQString(m_header->currentText()), FromQString(m_footer->currentText()),
                      QuoteMark());
  // A failed save has been told; the mail is written all the same.
  (void)SaveMailWizardData(m_dataFolder, *m_data);
}

void CMailWizardDialog::accept() {
  KeepChoicesAndSave();
  QDialog::accept();
}

void CMailWizardDialog::AskAndClose(int result) {
  // The prompt appears only after a change. Either answer closes the dialog; "no" just skips the
  // save.
  if (m_modified && CurrentPrompt().YesNo(u"ヘッダ・フッタの変更を保存しますか？", true)) KeepChoicesAndSave();
  // done() closes directly, whereas reject() would lead back into this function.
  done(result);
}

// QDialog sends Escape and the window's close button through reject(), so they ask the same
// question as cancel.
void CMailWizardDialog::reject() { AskAndClose(QDialog::Rejected); }
void CMailWizardDialog::OnBack() { AskAndClose(kBack); }

}  // namespace taruvo
