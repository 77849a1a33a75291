// The About box.
#include "app/commands/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ProgramVersion.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// The numeric id becomes the object name, by which a line can be found among the children. Mouse
// selection lets the user copy the version or a folder path out of the box.
QLabel* AboutLine(const QString& text, int id, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::number(id));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

QString CAboutDlg::VersionLine(bool keepsUserMessageId) {
  // The lengths are passed along, so neither version text needs a terminating zero.
  QString line = QStringLiteral("Version ") + QString::fromLatin1(kProgramVersionText.data(), kProgramVersionText.size()) +
                 QString::fromLatin1(kProgramVersionSuffix.data(), kProgramVersionSuffix.size()) +
                 QStringLiteral(" 64-bit Edition");
  if (keepsUserMessageId) line += QStringLiteral(" + H1");
  return line;
}

CAboutDlg::CAboutDlg(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder,
                     bool keepsUserMessageId, std::function<void()> openDownloadPage, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("100"));
  setWindowTitle(QStringLiteral("タルボのバージョン情報"));
  auto* layout = new QVBoxLayout(this);
  // The labels and buttons get the dialog as parent, which deletes them with itself; nothing here
  // is freed by hand.
  layout->addWidget(new QLabel(QStringLiteral("タルボ"), this));
  layout->addWidget(AboutLine(VersionLine(keepsUserMessageId), 755, this));
  layout->addWidget(AboutLine(ToQString(WideFromPath(programFolder)), 1256, this));
  layout->addWidget(AboutLine(ToQString(WideFromPath(dataFolder)), 1223, this));
  QDialogButtonBox* buttons = MakeOkRow(this);
  // A button with ActionRole does not close the dialog by itself, which is why its handler has to
  // call accept().
  QPushButton* update = buttons->addButton(QStringLiteral("アップデート(&U)"), QDialogButtonBox::ActionRole);
  update->setObjectName(QStringLiteral("1322"));
  // The box is accepted first, so it is already hidden when the page opens. The handler still runs
  // inside exec(), which returns only after open() has. The connection owns the moved function,
  // and an empty one just closes the box.
  connect(update, &QPushButton::clicked, this, [this, open = std::move(openDownloadPage)] {
    accept();
    if (open) open();
  });
  // The box's help, offered as every dialog's is: greyed while no help
  // listens.
  QPushButton* help = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
  help->setObjectName(QString::number(kHelpId));
  ConnectHelpButton(this, help, &CAboutDlg::helpRequested);
  layout->addWidget(buttons);
}

}  // namespace taruvo
