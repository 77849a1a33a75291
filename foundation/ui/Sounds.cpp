#include "foundation/ui/Sounds.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/WaveHeader.h"
#include "foundation/ui/QtText.h"
#include "platform/files/WholeFiles.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// One sound effect per event, created on first use. They go while the
// application object still works (a post routine), so that the player can
// finish its loader thread and drop what it queued for deletion.
QPointer<QSoundEffect> g_effects[3];

void ReleaseEffects() {
  for (QPointer<QSoundEffect>& effect : g_effects) delete effect.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QSoundEffect* EffectFor(SoundEvent event) {
  QPointer<QSoundEffect>& effect = g_effects[static_cast<int>(event)];
  if (effect.isNull() && qApp != nullptr) {
    static bool releaseRegistered = false;
    if (!releaseRegistered) {
      qAddPostRoutine(ReleaseEffects);
      releaseRegistered = true;
    }
    effect = new QSoundEffect(qApp);
    // A file that fails to load after all falls back to the beep.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [e = effect.data()] {
      if (e->status() == QSoundEffect::Error) QApplication::beep();
    });
  }
  return effect.data();
}

void Play(SoundEvent event, const PlannedSound& sound) {
  if (sound.kind == PlannedSound::Kind::Silence) return;
  QSoundEffect* effect = sound.kind == PlannedSound::Kind::Wave ? EffectFor(event) : nullptr;
  if (effect == nullptr) {
    QApplication::beep();
    return;
  }
  effect->setSource(QUrl::fromLocalFile(ToQString(sound.file)));
  effect->play();
}

// Judged by what the opened file holds, never by a check of the name and
// a second open: a pipe put at the path would hang the window thread.
bool IsPlayableWaveFile(const std::filesystem::path& path) {
  const std::optional<RegularFileHead> head = ReadRegularFileHead(path, kWaveHeadBytes, true);
  return head && IsCompleteWave(head->bytes, head->size);
}

bool IsKeyEvent(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// Eats key events until the event loop has delivered what was already waiting.
class KeySwallower final : public QObject {
 public:
  explicit KeySwallower(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return IsKeyEvent(event->type()); }
};

}  // namespace

PlannedSound PlanSound(SoundEvent event, const SoundSettings& settings, bool newMail) {
  bool on = false;
  const std::u16string* file = nullptr;
  switch (event) {
    case SoundEvent::AutopilotEnd:
      on = settings.beepOnAPEnd && (!settings.beepOnNewMail || newMail);
      file = &settings.waveFileAPEnd;
      break;
    case SoundEvent::NoMoreArticle:
      on = settings.beepOnNoMoreArticle;
      file = &settings.waveFileNoMoreArticle;
      break;
    case SoundEvent::WindowSwitch:
      on = settings.beepOnWindowSwitch;
      file = &settings.waveFileWindowSwitch;
      break;
  }
  if (!on) return {};
  if (file->empty()) return {PlannedSound::Kind::Beep, {}};
  // A file that cannot be played gives the beep. Damaged files are caught
  // here: the player would wait for their missing data forever.
  if (!IsPlayableWaveFile(PathFromWide(*file))) return {PlannedSound::Kind::Beep, {}};
  return {PlannedSound::Kind::Wave, *file};
}

void PlayAutopilotEndSound(const SoundSettings& settings, bool newMail) {
  Play(SoundEvent::AutopilotEnd, PlanSound(SoundEvent::AutopilotEnd, settings, newMail));
}

void PlayNoMoreArticleSound(const SoundSettings& settings) {
  Play(SoundEvent::NoMoreArticle, PlanSound(SoundEvent::NoMoreArticle, settings));
}

void PlayWindowSwitchSound(const SoundSettings& settings) {
  Play(SoundEvent::WindowSwitch, PlanSound(SoundEvent::WindowSwitch, settings));
  DropTypedAheadKeys();
}

void DropTypedAheadKeys() {
  if (qApp == nullptr) return;
  QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
  QCoreApplication::removePostedEvents(nullptr, QEvent::KeyRelease);
  // Keys the window system has queued but not yet delivered arrive in the
  // next event-loop turns; a zero timer fires after those have been handled.
  static QPointer<KeySwallower> swallower;
  if (!swallower.isNull()) return;
  swallower = new KeySwallower(qApp);
  qApp->installEventFilter(swallower);
  QTimer::singleShot(0, swallower.data(), [s = swallower.data()] {
    qApp->removeEventFilter(s);
    s->deleteLater();
  });
}

}  // namespace taruvo
