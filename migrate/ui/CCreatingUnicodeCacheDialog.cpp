// The Unicode-cache dialog.
#include "migrate/ui/CCreatingUnicodeCacheDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

// Shows the state of the cache check and re-creation while that work runs in its caller, and
// passes a stop request back. The constructor builds every widget once and shows the window; the
// later calls only fill fields and switch the creation, room and space-release rows on and off.
// The work keeps its figures in the inherited counters, which reach the screen through
// ShowCounters. UpdateCounters and AddProgress also run pending events, so a press of the stop
// button is noticed in the middle of the work. That press only sets the inherited cancel flag,
// which the work has to read for itself.
constexpr int kSpaceBarRange = 10000;

// The field has no parent here; it passes to the dialog with the layout it is added to.
QLineEdit* CacheCounterField(int id) {
  auto* field = new QLineEdit(QStringLiteral("0"));
  field->setObjectName(IdName(id));
  field->setReadOnly(true);
  return field;
}

}  // namespace

CCreatingUnicodeCacheDialog::CCreatingUnicodeCacheDialog(bool showNote, QWidget* parent) : QDialog(parent) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("Uキャッシュ"));
  auto* layout = new QVBoxLayout(this);
  m_state = new QLabel(QStringLiteral("チェックしています..."));
  layout->addWidget(m_state);
  auto* counters = new QFormLayout;
  const int ids[] = {kCheckedId, kWithoutCacheId, kBrokenId, kNotMimeId};
  const QString labels[] = {QStringLiteral("チェックしたアーティクル数"), QStringLiteral("未作成アーティクル数"),
                            QStringLiteral("破損アーティクル数"), QStringLiteral("対象外アーティクル数（パソ通メール）")};
  // The index ties ids, labels and m_counts together, and ShowCounters fills m_counts in the same
  // order. A change of order has to be made in all of them.
  for (int i = 0; i < 4; ++i) {
    m_counts[i] = CacheCounterField(ids[i]);
    counters->addRow(labels[i], m_counts[i]);
  }
  layout->addLayout(counters);
  m_createLine = new QLabel(QStringLiteral("作成・修復をしています..."));
  layout->addWidget(m_createLine);
  auto* createRow = new QHBoxLayout;
  m_createBar = new QProgressBar;
  m_createBar->setObjectName(IdName(kCreateBarId));
  createRow->addWidget(m_createBar, 1);
  m_createCount = CacheCounterField(kCreateCountId);
  createRow->addWidget(m_createCount);
  layout->addLayout(createRow);
  auto* roomRow = new QHBoxLayout;
  m_roomLabel = new QLabel(QStringLiteral("処理中"));
  roomRow->addWidget(m_roomLabel);
  m_room = CacheCounterField(kRoomNameId);
  // CacheCounterField starts each field at "0", which would be wrong for a name.
  m_room->clear();
  roomRow->addWidget(m_room, 1);
  layout->addLayout(roomRow);
  auto* spaceRow = new QHBoxLayout;
  m_spaceLabel = new QLabel(QStringLiteral("ファイルスペース解放中"));
  spaceRow->addWidget(m_spaceLabel);
  m_spaceBar = new QProgressBar;
  m_spaceBar->setObjectName(IdName(kSpaceBarId));
  m_spaceBar->setRange(0, kSpaceBarRange);
  spaceRow->addWidget(m_spaceBar, 1);
  layout->addLayout(spaceRow);
  auto* bottom = new QHBoxLayout;
  auto* note = new QLabel(QStringLiteral(
      "UNICODE対応で処理が遅くなるのを防ぐための「Uキャッシュ」の作成を行っています。取り急ぎタルボを使いたい場合は右のボタンで中止することができます。中止した場合は次回起動時に続きを行ないます。"));
  note->setObjectName(IdName(kNoteId));
  note->setWordWrap(true);
  note->setVisible(showNote);
  bottom->addWidget(note, 1);
  auto* buttons = new QDialogButtonBox;
  QPushButton* stop = buttons->addButton(QStringLiteral("中止"), QDialogButtonBox::RejectRole);
  stop->setObjectName(IdName(2));
  // The signal leads to the overridden reject(), so the button leaves the window open and only
  // raises the cancel flag.
  connect(buttons, &QDialogButtonBox::rejected, this, &CCreatingUnicodeCacheDialog::reject);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  // Hidden before show(), so these rows do not appear until SetPhase, SetRoomName or
  // BeginSpaceRelease turns them on.
  for (QWidget* w : std::initializer_list<QWidget*>{m_createLine, m_createBar, m_createCount, m_roomLabel, m_room,
                                                    m_spaceLabel, m_spaceBar}) {
    w->setVisible(false);
  }
  m_hold.Hold(parent, this);
  show();
}


// The creation bar and its "created / to create" text are touched only in the Creating phase with
// something to create. In the other cases just the four check counters are written.
void CCreatingUnicodeCacheDialog::ShowCounters() {
  const uint32_t values[] = {checked, withoutCache, broken, notMime};
  for (int i = 0; i < 4; ++i) m_counts[i]->setText(QString::number(values[i]));
  const uint32_t toCreate = withoutCache + broken;
  if (m_phase == Phase::Creating && toCreate > 0) {
    // QProgressBar ignores a value outside its range, so the count is capped. With 10 to create
    // and 12 created, the bar stands at 10 while the text reads "12 / 10".
    m_createBar->setValue(static_cast<int>(std::min(created, toCreate)));
    m_createCount->setText(QStringLiteral("%1 / %2").arg(created).arg(toCreate));
  }
}

void CCreatingUnicodeCacheDialog::SetPhase(Phase phase) {
  // Runs while m_phase still holds the old phase, so the last figures of the phase being left are
  // written under its own rules.
  ShowCounters();
  m_phase = phase;
  const bool creating = phase == Phase::Creating;
  if (creating) {
    m_state->setText(QStringLiteral("チェックが完了しました"));
    const uint32_t toCreate = withoutCache + broken;
    // A range of 0 to 0 would turn the bar into a busy indicator, so with nothing to create the
    // range is left alone. The range is set only here, so the bar relies on withoutCache + broken
    // staying the same during creation.
    if (toCreate > 0) {
      m_createBar->setRange(0, static_cast<int>(toCreate));
      m_createBar->setValue(0);
    }
    // The second call is needed because the first ran before m_phase and the range were set; this
    // one fills the creation bar and its text.
    ShowCounters();
  }
  m_createLine->setVisible(creating);
  m_createBar->setVisible(creating);
  m_createCount->setVisible(creating);
}

// nullopt hides the label and the field and empties the text. An empty but present name keeps both
// visible.
void CCreatingUnicodeCacheDialog::SetRoomName(std::optional<std::u16string_view> name) {
  m_roomLabel->setVisible(name.has_value());
  m_room->setVisible(name.has_value());
  m_room->setText(name ? ToQString(*name) : QString());
}

void CCreatingUnicodeCacheDialog::UpdateCounters() {
  ShowCounters();
  PumpEvents();
}

// Resetting the call count makes the first AddProgress after this redraw the bar at once. A
// non-zero total is also what switches AddProgress on.
void CCreatingUnicodeCacheDialog::BeginSpaceRelease(uint64_t totalBytes) {
  m_spaceTotal = totalBytes;
  m_spaceDone = 0;
  m_progressCalls = 0;
  m_spaceBar->setValue(0);
  m_spaceLabel->setVisible(true);
  m_spaceBar->setVisible(true);
}

void CCreatingUnicodeCacheDialog::AddProgress(uint64_t bytes) {
  if (m_spaceTotal == 0) return;
  // Added before the throttle below, so the bytes of calls that do not redraw still count.
  m_spaceDone += bytes;
  // The post-increment lets the 1st, 11th, 21st call and so on through; the calls between them
  // neither redraw nor run events.
  if (m_progressCalls++ % 10 != 0) return;
  const double share = static_cast<double>(m_spaceDone) / static_cast<double>(m_spaceTotal);
  // The share is scaled to a fixed range because byte totals may not fit the bar's int. With 500
  // of 2000 bytes done the share is 0.25 and the value 2500; more bytes than announced stop at
  // 10000.
  m_spaceBar->setValue(static_cast<int>(std::min(1.0, share) * kSpaceBarRange));
  PumpEvents();
}

void CCreatingUnicodeCacheDialog::EndSpaceRelease() {
  // With the total back at zero, a late AddProgress returns at once.
  m_spaceTotal = 0;
  m_spaceLabel->setVisible(false);
  m_spaceBar->setVisible(false);
}

// Handlers run inside the caller's loop here, so cancel may have changed by the time this returns.
void CCreatingUnicodeCacheDialog::PumpEvents() { QApplication::processEvents(); }

}  // namespace taruvo
