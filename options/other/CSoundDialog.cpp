// The sound page.
#include "options/other/CSoundDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/settings/AppSettings.h"
#include "foundation/ui/QtText.h"
#include "options/sheet/PageControls.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// One sound's controls: its box, its file edit, its two buttons.
struct SoundRow {
  SoundEvent event;
  // Object name of the check box. UpdateControls and TrialSound find the box by it, and
  // OnKillActive repeats the name as a literal, so a rename has to be made there too.
  const char* check;
  const char16_t* checkText;
  // Object name of the file edit and the stem for its companions: "WaveFileAPEnd" also gives
  // "WaveFileAPEndLabel", "WaveFileAPEndBrowse" and "WaveFileAPEndTrial".
  const char* file;
  const char16_t* fileLabel;
  const char16_t* browseText;
  const char16_t* trialText;
};
// OnInitDialog indexes its two value arrays by the position in this table, so a row moved or added
// here needs the same change there. The access keys differ from row to row because all rows share
// one page.
constexpr SoundRow kSoundRows[] = {
    {SoundEvent::AutopilotEnd, "BeepOnAPEnd", u"オートパイロット終了時に音を鳴らす(&P)", "WaveFileAPEnd",
     u"サウンドファイル(&W)", u"参照(&R)...", u"テスト再生(&D)"},
    {SoundEvent::WindowSwitch, "BeepOnWindowSwitch", u"ウィンドウ切り替え時に音を鳴らす(&C)", "WaveFileWindowSwitch",
     u"サウンドファイル(&X)", u"参照(&S)...", u"テスト再生(&E)"},
    {SoundEvent::NoMoreArticle, "BeepOnNoMoreArticle", u"次・前のアーティクルがない時に音を鳴らす(&N)",
     "WaveFileNoMoreArticle", u"サウンドファイル(&Y)", u"参照(&T)...", u"テスト再生(&F)"},
};

// An event without a row falls back to the first one, so the returned reference is valid for every
// argument.
const SoundRow& SoundRowOf(SoundEvent event) {
  for (const SoundRow& row : kSoundRows) {
    if (row.event == event) return row;
  }
  return kSoundRows[0];
}

QString SoundControlName(const char* base, const char* suffix) {
  return QString::fromLatin1(base) + QString::fromLatin1(suffix);
}

}  // namespace

// Copies the settings into m_values, the page's working copy, and touches no control. The settings
// are kept by reference for OnOK, so they must outlive the page.
CSoundDialog::CSoundDialog(AppSettings& settings, std::filesystem::path dataFolder)
    : m_settings(settings), m_dataFolder(std::move(dataFolder)) {
  m_values.beepOnAPEnd = settings.BeepOnAPEnd != 0;
  m_values.beepOnNewMail = settings.BeepOnNewMail != 0;
  m_values.beepOnWindowSwitch = settings.BeepOnWindowSwitch != 0;
  m_values.beepOnNoMoreArticle = settings.BeepOnNoMoreArticle != 0;
  m_values.waveFileAPEnd = settings.WaveFileAPEnd;
  m_values.waveFileWindowSwitch = settings.WaveFileWindowSwitch;
  m_values.waveFileNoMoreArticle = settings.WaveFileNoMoreArticle;
  setObjectName(QString::number(kPageId));
  setWindowTitle(QStringLiteral("サウンド"));
}

// Builds one block of controls per table row from m_values. The later methods find these controls
// by object name, so none of them can run before this one.
void CSoundDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  // These arrays follow the row order of kSoundRows; a different order would show one sound's
  // state and file beside another's text.
  const bool on[] = {m_values.beepOnAPEnd, m_values.beepOnWindowSwitch, m_values.beepOnNoMoreArticle};
  const std::u16string* files[] = {&m_values.waveFileAPEnd, &m_values.waveFileWindowSwitch,
                                   &m_values.waveFileNoMoreArticle};
  for (std::size_t i = 0; i < std::size(kSoundRows); ++i) {
    const SoundRow& row = kSoundRows[i];
    QCheckBox* box = AddCheck(*layout, QString::fromLatin1(row.check), QString::fromUtf16(row.checkText), on[i]);
    // clicked is emitted for the user's action but not for setChecked, so the starting state needs
    // the explicit UpdateControls call at the end.
    connect(box, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // The new-mail condition has no row of its own: it belongs to the first sound and is placed
    // right under that sound's box.
    if (row.event == SoundEvent::AutopilotEnd) {
      connect(AddCheck(*layout, QStringLiteral("BeepOnNewMail"), QStringLiteral("新着メールがあるときのみ(&M)"),
                       m_values.beepOnNewMail),
              &QCheckBox::clicked, this, [this] { UpdateControls(); });
    }
    if (row.event == SoundEvent::WindowSwitch) {
      auto* note = new QLabel(
          QStringLiteral("「次のアーティクル」などでウィンドウが切り替わったときに音を鳴らします。"));
      note->setWordWrap(true);
      layout->addWidget(note);
    }
    auto* line = new QGridLayout;
    auto* label = MakeNamed<QLabel>(SoundControlName(row.file, "Label"), QString::fromUtf16(row.fileLabel));
    auto* edit = MakeNamed<QLineEdit>(QString::fromLatin1(row.file), ToQString(*files[i]));
    label->setBuddy(edit);
    auto* browse = MakeNamed<QPushButton>(SoundControlName(row.file, "Browse"), QString::fromUtf16(row.browseText));
    auto* trial = MakeNamed<QPushButton>(SoundControlName(row.file, "Trial"), QString::fromUtf16(row.trialText));
    line->addWidget(label, 0, 0);
    line->addWidget(edit, 0, 1);
    line->addWidget(browse, 0, 2);
    line->addWidget(trial, 0, 3);
    layout->addLayout(line);
    // The buttons fire long after the loop has ended, so the lambdas capture a copy of the event
    // instead of a reference to a loop variable.
    const SoundEvent event = row.event;
    connect(browse, &QPushButton::clicked, this, [this, event] { Browse(event); });
    connect(trial, &QPushButton::clicked, this, [this, event] { Trial(event); });
  }
  layout->addStretch();
  // Has to come after the loop: UpdateControls dereferences the new-mail box without a null check,
  // so that box must already exist.
  UpdateControls();
}

// Recomputes the enabled states from the check boxes alone, so it can be called at any time after
// the controls are built. Disabling a control leaves its text or check in place.
void CSoundDialog::UpdateControls() {
  for (const SoundRow& row : kSoundRows) {
    const bool on = CheckValue(*this, QString::fromLatin1(row.check)) != 0;
    // The empty suffix yields the plain base name, which is the edit itself.
    for (const char* suffix : {"", "Label", "Browse", "Trial"}) {
      if (auto* control = findChild<QWidget*>(SoundControlName(row.file, suffix))) control->setEnabled(on);
    }
    if (row.event == SoundEvent::AutopilotEnd) {
      findChild<QWidget*>(QStringLiteral("BeepOnNewMail"))->setEnabled(on);
    }
  }
  // Comes last, when all enabled states are final, because the control that had the focus may be
  // among those just disabled.
  MoveFocusFromDisabled();
}

// Puts only the tested event's box and file into a fresh SoundSettings. They are read from the
// controls and not from m_values, so an edit can be heard before it is stored; the other events
// keep the defaults of SoundSettings.
PlannedSound CSoundDialog::TrialSound(SoundEvent event) const {
  const SoundRow& row = SoundRowOf(event);
  SoundSettings trial;
  const bool on = CheckValue(*this, QString::fromLatin1(row.check)) != 0;
  const std::u16string file = FromQString(findChild<QLineEdit*>(QString::fromLatin1(row.file))->text());
  switch (event) {
    case SoundEvent::AutopilotEnd: trial.beepOnAPEnd = on, trial.waveFileAPEnd = file; break;
    case SoundEvent::WindowSwitch: trial.beepOnWindowSwitch = on, trial.waveFileWindowSwitch = file; break;
    case SoundEvent::NoMoreArticle: trial.beepOnNoMoreArticle = on, trial.waveFileNoMoreArticle = file; break;
  }
  // A trial plays whether or not new mail came.
  return PlanSound(event, trial, true);
}

void CSoundDialog::Trial(SoundEvent event) {
  const PlannedSound planned = TrialSound(event);
  if (planned.kind == PlannedSound::Kind::Silence) return;
  // Plays the bytes the plan read, as the events themselves do.
  PlayPlannedSound(event, planned);
  if (event == SoundEvent::WindowSwitch) DropTypedAheadKeys();
}

void CSoundDialog::Browse(SoundEvent event) {
  const SoundRow& row = SoundRowOf(event);
  QFileDialog dialog(this, QStringLiteral("サウンドファイル"), ToQString(WideFromPath(m_dataFolder)),
                     QStringLiteral("サウンドファイル (*.WAV);;すべてのファイル (*)"));
  dialog.setObjectName(QStringLiteral("BrowseFile"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // A cancelled dialog or an empty selection leaves the edit unchanged.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Only the edit changes here; m_values follows when OnKillActive reads the controls.
  findChild<QLineEdit*>(QString::fromLatin1(row.file))->setText(dialog.selectedFiles().front());
}

// Moves the controls into m_values and accepts whatever they hold, without checking that a file
// exists. Disabled controls are read as well, so clearing a sound's box loses neither its file
// name nor the new-mail choice.
bool CSoundDialog::OnKillActive() {
  m_values.beepOnAPEnd = CheckValue(*this, QStringLiteral("BeepOnAPEnd")) != 0;
  m_values.beepOnNewMail = CheckValue(*this, QStringLiteral("BeepOnNewMail")) != 0;
  m_values.beepOnWindowSwitch = CheckValue(*this, QStringLiteral("BeepOnWindowSwitch")) != 0;
  m_values.beepOnNoMoreArticle = CheckValue(*this, QStringLiteral("BeepOnNoMoreArticle")) != 0;
  m_values.waveFileAPEnd = FromQString(findChild<QLineEdit*>(QStringLiteral("WaveFileAPEnd"))->text());
  m_values.waveFileWindowSwitch = FromQString(findChild<QLineEdit*>(QStringLiteral("WaveFileWindowSwitch"))->text());
  m_values.waveFileNoMoreArticle =
      FromQString(findChild<QLineEdit*>(QStringLiteral("WaveFileNoMoreArticle"))->text());
  return true;
}

// Writes the working copy and not the controls, so it stores what the last OnKillActive read.
// Flags come out as 0 or 1: a setting of 5 is loaded as true and written back as 1.
void CSoundDialog::OnOK() {
  m_settings.BeepOnAPEnd = m_values.beepOnAPEnd ? 1 : 0;
  m_settings.BeepOnNewMail = m_values.beepOnNewMail ? 1 : 0;
  m_settings.BeepOnWindowSwitch = m_values.beepOnWindowSwitch ? 1 : 0;
  m_settings.BeepOnNoMoreArticle = m_values.beepOnNoMoreArticle ? 1 : 0;
  m_settings.WaveFileAPEnd = m_values.waveFileAPEnd;
  m_settings.WaveFileWindowSwitch = m_values.waveFileWindowSwitch;
  m_settings.WaveFileNoMoreArticle = m_values.waveFileNoMoreArticle;
}

}  // namespace taruvo
