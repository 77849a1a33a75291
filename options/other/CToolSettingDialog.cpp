// The external-editor page.
#include "options/other/CToolSettingDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "codec/ui/CEncodeComboBox.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/QtText.h"
#include "options/mailwindow/MailWindowPages.h"
#include "options/sheet/PageControls.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

// Lets the user choose an external text editor, its command line, file polling and the text
// encoding. The constructor copies the settings into members, OnInitDialog builds the controls
// from them, OnKillActive reads the controls back, and OnOK writes the members out without looking
// at the controls, so that order matters. A browsed path goes through QuoteCommandWord first:
// /opt/ed stays as it is, /opt/my ed gains quotation marks around it, and an empty path becomes a
// bare pair of marks.
QString QuoteCommandWord(const QString& path) {
  if (!path.contains(QLatin1Char(' ')) && !path.contains(QLatin1Char('\t')) && !path.contains(QLatin1Char('"')) &&
      !path.isEmpty()) {
    return path;
  }
  QString quoted = path;
  // The inner marks are tripled before the outer pair is added, or the outer pair would be tripled
  // too. For example, a"b becomes "a"""b".
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Only the external-editor flag is reduced to 0 or 1 here; the polling value and the encoding are
// taken over as stored. The settings are kept by reference and must outlive the page.
CToolSettingDialog::CToolSettingDialog(AppSettings& settings, std::filesystem::path dataFolder)
    : m_settings(settings),
      m_dataFolder(std::move(dataFolder)),
      m_useExternal(settings.UseExternalEditor != 0 ? 1 : 0),
      m_poll(settings.PollFileUpdate),
      m_charset(settings.StxFileCharSet),
      m_commandLine(ToQString(settings.EditorCommandLine)) {
  setObjectName(QString::number(kPageId));
  setWindowTitle(QStringLiteral("外部エディタ"));
}

void CToolSettingDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  QCheckBox* use = AddCheck(*layout, QStringLiteral("UseExternalEditor"),
                            QStringLiteral("内蔵エディタの代わりに他のテキストエディタを使用する(&E)"), m_useExternal);
  auto* line = new QHBoxLayout;
  auto* label = MakeNamed<QLabel>(QStringLiteral("EditorCommandLineLabel"), QStringLiteral("コマンドライン(&C)"));
  auto* edit = MakeNamed<QLineEdit>(QStringLiteral("EditorCommandLine"), m_commandLine);
  label->setBuddy(edit);
  auto* browse = MakeNamed<QPushButton>(QStringLiteral("Browse"), QStringLiteral("参照(&R)..."));
  line->addWidget(label);
  line->addWidget(edit, 1);
  line->addWidget(browse);
  layout->addLayout(line);
  QCheckBox* poll = AddCheck(
      *layout, QStringLiteral("PollFileUpdate"),
      QStringLiteral("外部エディタでファイルを更新しても予約が入らないときは、ここにチェックを入れてみてください(&P)"),
      m_poll);
  auto* codeLine = new QHBoxLayout;
  auto* codeLabel = MakeNamed<QLabel>(QStringLiteral("StxFileCharSetLabel"), QStringLiteral("文字コード(&O)"));
  m_encoding = MakeNamed<CEncodeComboBox>(QStringLiteral("StxFileCharSet"));
  // A stored encoding outside 0 to 3, such as -1 or 7, is shown as UTF-16LE instead of being cast
  // to an enumerator. m_charset itself keeps the odd value until OnKillActive replaces it with the
  // box's choice.
  m_encoding->Fill(static_cast<TextFileEncoding>(m_charset >= 0 && m_charset <= 3 ? m_charset : kTextUtf16LE));
  codeLabel->setBuddy(m_encoding);
  codeLine->addWidget(codeLabel);
  codeLine->addWidget(m_encoding, 1);
  layout->addLayout(codeLine);
  layout->addStretch();
  connect(use, &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  // The watcher reads the setting when it starts.
  connect(poll, &QCheckBox::clicked, this,
          [] { CurrentPrompt().Message(kRestartMessage, UserPrompt::Kind::Information); });
  // Sets the starting state, which no click has triggered yet; every control named in
  // UpdateControls must exist by now.
  UpdateControls();
}

void CToolSettingDialog::UpdateControls() {
  const bool on = CheckValue(*this, QStringLiteral("UseExternalEditor")) != 0;
  // These are the object names given in OnInitDialog. Each lookup is dereferenced unchecked, so a
  // control renamed there has to be renamed here as well.
  for (const char* name : {"EditorCommandLineLabel", "EditorCommandLine", "Browse", "StxFileCharSetLabel",
                           "StxFileCharSet", "PollFileUpdate"}) {
    findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(on);
  }
  MoveFocusFromDisabled();
}

// The chosen program replaces the whole command line, including arguments typed earlier. A cancel
// leaves the line alone.
void CToolSettingDialog::Browse() {
  QFileDialog dialog(this, QStringLiteral("ツール"), ToQString(WideFromPath(m_dataFolder)),
                     QStringLiteral("プログラムファイル (*);;すべてのファイル (*)"));
  dialog.setObjectName(QStringLiteral("BrowseFile"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The path is one word of the command line, which is split at blanks; the
  // draft is added as an argument of its own when the editor starts.
  findChild<QLineEdit*>(QStringLiteral("EditorCommandLine"))->setText(QuoteCommandWord(dialog.selectedFiles().front()));
}

// Reads disabled controls too, so switching the external editor off keeps its command line and
// encoding. Nothing is validated: an empty command line is accepted and the page can always be
// left.
bool CToolSettingDialog::OnKillActive() {
  m_useExternal = CheckValue(*this, QStringLiteral("UseExternalEditor"));
  m_poll = CheckValue(*this, QStringLiteral("PollFileUpdate"));
  m_commandLine = findChild<QLineEdit*>(QStringLiteral("EditorCommandLine"))->text();
  m_charset = m_encoding->GetEncoding();
  return true;
}

void CToolSettingDialog::OnOK() {
  // The cast takes its target from the field's own declaration, so it stays right if that type
  // changes.
  m_settings.UseExternalEditor = static_cast<decltype(m_settings.UseExternalEditor)>(m_useExternal);
  m_settings.PollFileUpdate = m_poll;
  m_settings.EditorCommandLine = FromQString(m_commandLine);
  m_settings.StxFileCharSet = m_charset;
}

}  // namespace taruvo
