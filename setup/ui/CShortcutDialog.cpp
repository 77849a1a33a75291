/*
 * Asks for one of two places and passes the answer to the function given by the caller, whose
 * result decides whether the dialog closes. The button and reject() both end in MakeShortcut, so
 * exec() returns through accept() either way.
 */
#include "setup/ui/CShortcutDialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "setup/ui/SetupControlIds.h"
#include "setup/ui/SetupDialogSupport.h"

namespace taruvo {

CShortcutDialog::CShortcutDialog(QWidget* owner, std::u16string_view title,
                                 std::function<bool(ShortcutPlace)> makeShortcut)
    : QDialog(owner), m_makeShortcut(std::move(makeShortcut)) {
  setObjectName(IdName(setup_ids::kShortcutDialog));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddSetupLabel(this, u"$APP$を起動するためのショートカットをどこに作るかを指定してください。"));
  m_desktop = new QRadioButton(QStringLiteral("デスクトップ アイコン"), this);
  m_desktop->setObjectName(IdName(setup_ids::kDesktopIcon));
  // Qt keeps radio buttons under one parent exclusive, so with one checked from the start
  // MakeShortcut need only read m_desktop.
  m_desktop->setChecked(true);
  auto* menu = new QRadioButton(QStringLiteral("アプリケーション メニュー項目"), this);
  menu->setObjectName(IdName(setup_ids::kMenuItem));
  layout->addWidget(m_desktop);
  layout->addWidget(menu);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QAbstractButton* ok = AddSetupButton(this, u"OK", setup_ids::kOk);
  // AddSetupButton makes a QPushButton but returns its base class, which has no setDefault.
  static_cast<QPushButton*>(ok)->setDefault(true);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(ok, &QAbstractButton::clicked, this, [this] { MakeShortcut(); });
  PrepareSetupDialog(*this, title, u"");
}

// Escape and the close box arrive here. If no shortcut was made the dialog is still visible, and
// QDialog then ignores the close.
void CShortcutDialog::reject() { MakeShortcut(); }

void CShortcutDialog::MakeShortcut() {
  if (m_makeShortcut(m_desktop->isChecked() ? ShortcutPlace::Desktop : ShortcutPlace::Menu)) accept();
}

}  // namespace taruvo
