// Dialog 164 and its one registration path.
#include "app/instance/CDefaultMailerDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/instance/DefaultMailer.h"
#include "appcore/instance/DefaultMailer.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/SentenceLabel.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Shows what will be registered as the mailto: handler and registers it once the user agrees. The
// program and data folder paths are fixed at construction; the constructor displays them in
// read-only fields, and accept() hands the same two members to RegisterDefaultMailer, so what was
// shown is what gets registered. Cancelling goes through reject() and registers nothing. The
// fields and buttons get object names built from numeric ids.
QLineEdit* ReadOnlyField(int id, const std::filesystem::path& path) {
  auto* field = new QLineEdit(ToQString(WideFromPath(path)));
  field->setObjectName(IdName(id));
  field->setReadOnly(true);
  return field;
}

QLabel* Text(const char16_t* text) { return NewSentenceLabel(ToQString(text)); }

}  // namespace

CDefaultMailerDialog::CDefaultMailerDialog(std::filesystem::path program, std::filesystem::path dataFolder,
                                           QWidget* parent)
    : QDialog(parent), m_program(std::move(program)), m_dataFolder(std::move(dataFolder)) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("既定のメーラー"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Text(u"タルボを既定のメーラーに設定しますか？"));
  layout->addWidget(Text(u"既定のメーラーに設定すると"));
  layout->addWidget(Text(u"◆Webブラウザや他のソフトでメールアドレスをクリックしたときに、タルボのメール送信ダイアログボックスが開き、"
                         u"タルボでメール送信することができます。\n\n◆このユーザーのデスクトップの設定が一部書き換わります。"));
  layout->addWidget(Text(u"◆[オプション]-[その他の設定]の[その他]タブでいつでも設定できます。"));
  layout->addWidget(Text(u"◆他のメーラーを既定のメーラーにしたい場合は、そのメーラーを起動してそちらで設定してください。"
                         u"詳しくはそのメーラーのマニュアルをご覧ください。"));
  auto* fields = new QFormLayout;
  // Only the folder is displayed, while m_program keeps the full path for accept(): for
  // /opt/app/prog the field reads /opt/app. The members are read here because the constructor's
  // parameters have already been moved from.
  fields->addRow(QStringLiteral("プログラムファイル"), ReadOnlyField(kProgramFolderId, m_program.parent_path()));
  fields->addRow(QStringLiteral("データファイル"), ReadOnlyField(kDataFolderId, m_dataFolder));
  layout->addLayout(fields);

  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QStringLiteral("タルボを既定のメーラーに設定する"), QDialogButtonBox::AcceptRole)
      ->setObjectName(IdName(1));
  buttons->addButton(QStringLiteral("設定を変更しない"), QDialogButtonBox::RejectRole)->setObjectName(IdName(2));
  // No companion program exists here: the button stays hidden and disabled.
  // It is kept out of the button row, which shows every button it lays out.
  auto* helper = new QPushButton(QStringLiteral("標準設定"), this);
  // With the dialog as parent, the button is deleted with it and can be found by name although no
  // layout holds it.
  helper->setObjectName(IdName(kHelperButtonId));
  helper->setEnabled(false);
  helper->hide();
  QPushButton* help = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
  help->setObjectName(IdName(kHelpId));
  ConnectHelpButton(this, help, &CDefaultMailerDialog::helpRequested);
  // The button roles decide which signal the box emits: AcceptRole leads to accept() and the
  // registration, RejectRole to reject().
  connect(buttons, &QDialogButtonBox::accepted, this, &CDefaultMailerDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDefaultMailerDialog::reject);
  layout->addWidget(buttons);
}

void CDefaultMailerDialog::accept() {
  if (!RegisterDefaultMailer(m_program, m_dataFolder)) {
    CurrentPrompt().Message(kRegistrationFailedMessage, UserPrompt::Kind::Error);
  }
  // An accepted result therefore says only that the user agreed; whether the handler is really set
  // has to be asked with IsDefaultMailer.
  QDialog::accept();
}

}  // namespace taruvo
