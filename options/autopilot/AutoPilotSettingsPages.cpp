// The autopilot sheet's status-window and troubleshooting pages.
#include "options/autopilot/AutoPilotSettingsPages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/settings/AppSettings.h"
#include "options/sheet/PageControls.h"

namespace taruvo {

// ---- 表示

CAPCViewDialog::CAPCViewDialog(AppSettings& settings) : m_settings(settings) {
  setObjectName(QStringLiteral("autoPilotView"));
  setWindowTitle(QStringLiteral("表示"));
}

// Builds the controls from the current settings. Each gets an object name, and UpdateControls,
// OnKillActive and OnOK find it again by that name, so a name changed here must change there too.
void CAPCViewDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  AddCheck(*layout, QStringLiteral("ShowAPSWindow"),
           QStringLiteral("手動アクセス開始時にオートパイロットステータスウィンドウを開く(&O)"), m_settings.ShowAPSWindow);
  AddCheck(*layout, QStringLiteral("ShowAPSWindowOnTimer"),
           QStringLiteral("タイマーアクセス開始時にオートパイロットステータスウィンドウを開く(&T)"),
           m_settings.ShowAPSWindowOnTimer);
  AddCheck(*layout, QStringLiteral("CloseAPSWindow"),
           QStringLiteral("アクセス終了時にオートパイロットステータスウィンドウを閉じる(&C)"), m_settings.CloseAPSWindow);
  AddCheck(*layout, QStringLiteral("ForegroundOnNewMail"),
           QStringLiteral("新着メールがあるときに親ウィンドウを表に出そうとする(&F)"), m_settings.ForegroundOnNewMail);
  AddCheck(*layout, QStringLiteral("TooManyMailWarning"),
           QStringLiteral("サーバー内に溜まっている受信メールが多いとき警告(&R)"), m_settings.TooManyMailWarning);
  auto* row = new QHBoxLayout;
  row->addWidget(MakeNamed<QLineEdit>(QStringLiteral("TooManyMailWarningThreshold"),
                                      QString::number(m_settings.TooManyMailWarningThreshold)));
  row->addWidget(new QLabel(QStringLiteral("通を超えたとき")));
  row->addStretch();
  layout->addLayout(row);
  layout->addStretch();
  // The clicked signal comes from the user's action and not from setting the tick in code, so the
  // starting state needs the direct call below.
  connect(Find<QCheckBox>(QStringLiteral("TooManyMailWarning")), &QCheckBox::clicked, this, [this] { UpdateControls(); });
  UpdateControls();
}

// Lets the threshold be edited only while the warning is ticked. A disabled field keeps its text,
// and OnKillActive still reads it.
void CAPCViewDialog::UpdateControls() {
  Find<QLineEdit>(QStringLiteral("TooManyMailWarningThreshold"))
      ->setEnabled(CheckValue(*this, QStringLiteral("TooManyMailWarning")) != 0);
  // Comes after the enabling, since the field just disabled may be the one holding the focus.
  MoveFocusFromDisabled();
}

// Parses the threshold into m_threshold and returns false when the text is refused. OnOK relies on
// this having succeeded first: m_threshold starts at 0, not at the stored value.
bool CAPCViewDialog::OnKillActive() { return ReadInteger(QStringLiteral("TooManyMailWarningThreshold"), m_threshold); }

// Reads the ticks straight from the controls, so OnInitDialog must have run before; only the
// threshold comes from a member.
void CAPCViewDialog::OnOK() {
  m_settings.ShowAPSWindow = CheckValue(*this, QStringLiteral("ShowAPSWindow"));
  m_settings.ShowAPSWindowOnTimer = CheckValue(*this, QStringLiteral("ShowAPSWindowOnTimer"));
  m_settings.CloseAPSWindow = CheckValue(*this, QStringLiteral("CloseAPSWindow"));
  m_settings.ForegroundOnNewMail = CheckValue(*this, QStringLiteral("ForegroundOnNewMail"));
  m_settings.TooManyMailWarning = CheckValue(*this, QStringLiteral("TooManyMailWarning"));
  m_settings.TooManyMailWarningThreshold = m_threshold;
}

// ---- 詳細

CAPCMiscDialog::CAPCMiscDialog(AppSettings& settings, const std::filesystem::path& dataFolder)
    : m_settings(settings),
      m_keep(settings.KeepRawLog),
      m_flush(settings.FlushRawLog),
      m_autoDelete(settings.AutoDeleteRawLog),
      m_duration(settings.RawLogDuration),
      m_folder(QString::fromStdString((dataFolder / "RawLog").string())) {
  // The members already hold copies of the settings. The controls are filled from these copies,
  // and m_settings stays unchanged until OnOK.
  setObjectName(QStringLiteral("autoPilotMisc"));
  setWindowTitle(QStringLiteral("詳細"));
}

// Fills the page from the copied members and wires the two ticks that govern other controls.
void CAPCMiscDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("トラブルシューティング用通信ログファイル"));
  auto* inner = new QVBoxLayout(group);
  AddCheck(*inner, QStringLiteral("KeepRawLog"), QStringLiteral("作成する"), m_keep);
  AddCheck(*inner, QStringLiteral("FlushRawLog"), QStringLiteral("1行ごとにディスクに書き込む"), m_flush);
  inner->addWidget(MakeNamed<QLabel>(QStringLiteral("flushNote"),
                                     QStringLiteral("↑　性能が低下するため、通常はチェックを外しておいてください。")));
  auto* row = new QHBoxLayout;
  // The tick has no caption of its own because the row reads as one phrase: with a duration of 7
  // it shows the tick followed by "7日で削除".
  AddCheck(*row, QStringLiteral("AutoDeleteRawLog"), QString(), m_autoDelete);
  row->addWidget(MakeNamed<QLineEdit>(QStringLiteral("RawLogDuration"), QString::number(m_duration)));
  row->addWidget(MakeNamed<QLabel>(QStringLiteral("durationLabel"), QStringLiteral("日で削除")));
  row->addStretch();
  inner->addLayout(row);
  auto* folder = MakeNamed<QLineEdit>(QStringLiteral("rawLogFolder"), m_folder);
  // The folder is for display only; neither OnKillActive nor OnOK reads it back.
  folder->setReadOnly(true);
  inner->addWidget(folder);
  layout->addWidget(group);
  layout->addStretch();
  connect(Find<QCheckBox>(QStringLiteral("KeepRawLog")), &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(Find<QCheckBox>(QStringLiteral("AutoDeleteRawLog")), &QCheckBox::clicked, this, [this] { UpdateControls(); });
  UpdateControls();
}

// Applies two independent rules: the log tick governs the flush tick and its note, and the
// auto-delete tick governs the days. Auto-delete therefore stays available while no log is being
// made.
void CAPCMiscDialog::UpdateControls() {
  const bool keep = CheckValue(*this, QStringLiteral("KeepRawLog")) != 0;
  // These two are hidden as well as disabled. They are of different widget types, a check box and
  // a label, so they are looked up as plain QWidget.
  for (const char* name : {"FlushRawLog", "flushNote"}) {
    auto* widget = Find<QWidget>(QString::fromLatin1(name));
    widget->setVisible(keep);
    widget->setEnabled(keep);
  }
  const bool autoDelete = CheckValue(*this, QStringLiteral("AutoDeleteRawLog")) != 0;
  Find<QWidget>(QStringLiteral("RawLogDuration"))->setEnabled(autoDelete);
  Find<QWidget>(QStringLiteral("durationLabel"))->setEnabled(autoDelete);
  MoveFocusFromDisabled();
}

// Moves the controls' values into the members, all or nothing.
bool CAPCMiscDialog::OnKillActive() {
  // Checked even while auto-delete is off: the days stay stored. Text that
  // is no number is refused rather than read as 0 days, which would delete
  // every raw log at the next start.
  int32_t days = 0;
  // Reads into a local so that refused text leaves the members alone: with 7 stored, typing "abc"
  // returns false and m_duration stays 7.
  if (!ReadInteger(QStringLiteral("RawLogDuration"), days)) return false;
  m_duration = days;
  m_keep = CheckValue(*this, QStringLiteral("KeepRawLog"));
  // A hidden flush tick keeps its state, so turning the log off does not lose that choice.
  m_flush = CheckValue(*this, QStringLiteral("FlushRawLog"));
  m_autoDelete = CheckValue(*this, QStringLiteral("AutoDeleteRawLog"));
  return true;
}

// Copies the members and reads no control, so what is stored is what OnKillActive last took over,
// or the constructor's copies if it never succeeded.
void CAPCMiscDialog::OnOK() {
  m_settings.KeepRawLog = m_keep;
  m_settings.FlushRawLog = m_flush;
  m_settings.AutoDeleteRawLog = m_autoDelete;
  m_settings.RawLogDuration = m_duration;
}

}  // namespace taruvo
