// Layout and behaviour of the header display settings dialog.
#include "codec/ui/CMailHeaderSettingDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

// A control hidden for another mode keeps its room, so the dialog does not
// change size under the user's hand as the choice changes.
void KeepRoomWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace

CMailHeaderSettingDialog::CMailHeaderSettingDialog(HeaderViewSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("メールヘッダ表示設定"));
  auto* layout = new QVBoxLayout(this);

  auto* intro = new QLabel(QStringLiteral("メールウィンドウ下段にメールヘッダを"));
  intro->setTextFormat(Qt::PlainText);
  layout->addWidget(intro);

  m_modes = new QComboBox;
  m_modes->setObjectName(IdName(kModeListId));
  m_modes->addItems({QStringLiteral("表示しない"), QStringLiteral("すべて表示する"),
                     QStringLiteral("指定したものだけ表示する")});
  // A stored mode outside the three leaves the list without a choice.
  m_modes->setCurrentIndex(m_settings.mode >= 0 && m_settings.mode < m_modes->count() ? m_settings.mode : -1);
  layout->addWidget(m_modes);

  // A multi-line edit keeps its caret and selection when focused by keyboard.
  m_names = new QPlainTextEdit;
  m_names->setObjectName(IdName(kFieldNamesId));
  m_names->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_names->setTabChangesFocus(true);
  m_names->setPlainText(ToQString(HeaderFieldNamesToText(m_settings.fieldNames)));
  KeepRoomWhenHidden(m_names);
  layout->addWidget(m_names, 1);

  m_note = new QLabel(QStringLiteral(
      "表示したいメールヘッダのフィールド名を1行にひとつずつ記入してください。コロンは不要です。"));
  m_note->setObjectName(IdName(kFieldNamesNoteId));
  m_note->setTextFormat(Qt::PlainText);
  m_note->setWordWrap(true);
  KeepRoomWhenHidden(m_note);
  layout->addWidget(m_note);

  layout->addWidget(new DialogButtonRow(this, kHelpId, &CMailHeaderSettingDialog::helpRequested));

  connect(m_modes, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
  UpdateControls();
}

void CMailHeaderSettingDialog::UpdateControls() {
  const bool listed = m_modes->currentIndex() == kHeaderListed;
  for (QWidget* widget : {static_cast<QWidget*>(m_names), static_cast<QWidget*>(m_note)}) {
    widget->setVisible(listed);
    widget->setEnabled(listed);
  }
}

void CMailHeaderSettingDialog::accept() {
  if (m_modes->currentIndex() >= 0) m_settings.mode = static_cast<HeaderDisplayMode>(m_modes->currentIndex());
  m_settings.fieldNames = ParseHeaderFieldNames(FromQString(m_names->toPlainText()));
  QDialog::accept();
}

}  // namespace taruvo
