#include "foundation/ui/Sounds.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/WaveHeader.h"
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

// The player takes its sound from the bytes themselves: given the file's
// name, its loader thread would open the name again, and a pipe or device
// put there after the check would hold that thread for good.
QUrl SourceOfBytes(const std::string& bytes) {
  QByteArray url("data:audio/wav;base64,");
  url += QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
  return QUrl::fromEncoded(url);
}

// The file's whole content when it is a playable WAV file, read once by
// the opened file (a regular file; a pipe at the path is refused at once).
std::optional<std::string> ReadPlayableWaveFile(const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadRegularFileWhole(path, bytes, kMaxSoundFileBytes, true)) return std::nullopt;
  if (!IsCompleteWave(std::string_view(bytes).substr(0, kWaveHeadBytes), bytes.size())) return std::nullopt;
  return bytes;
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

std::array<int, 3>& PlayedCounts() {
  static std::array<int, 3> counts{};
  return counts;
}

}  // namespace

int PlayedSoundCount(SoundEvent event) { return PlayedCounts()[static_cast<size_t>(event)]; }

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
  if (file->empty()) return {PlannedSound::Kind::Beep, {}, {}};
  // A file that cannot be played gives the beep. Damaged files are caught
  // here: the player would wait for their missing data forever.
  std::optional<std::string> bytes = ReadPlayableWaveFile(PathFromWide(*file));
  if (!bytes) return {PlannedSound::Kind::Beep, {}, {}};
  return {PlannedSound::Kind::Wave, *file, std::move(*bytes)};
}

void PlayPlannedSound(SoundEvent event, const PlannedSound& sound) {
  if (sound.kind == PlannedSound::Kind::Silence) return;
  ++PlayedCounts()[static_cast<size_t>(event)];
  QSoundEffect* effect = sound.kind == PlannedSound::Kind::Wave ? EffectFor(event) : nullptr;
  if (effect == nullptr) {
    QApplication::beep();
    return;
  }
  effect->setSource(SourceOfBytes(sound.bytes));
  effect->play();
}

void PlayAutopilotEndSound(const SoundSettings& settings, bool newMail) {
  PlayPlannedSound(SoundEvent::AutopilotEnd, PlanSound(SoundEvent::AutopilotEnd, settings, newMail));
}

void PlayNoMoreArticleSound(const SoundSettings& settings) {
  PlayPlannedSound(SoundEvent::NoMoreArticle, PlanSound(SoundEvent::NoMoreArticle, settings));
}

void PlayWindowSwitchSound(const SoundSettings& settings) {
  PlayPlannedSound(SoundEvent::WindowSwitch, PlanSound(SoundEvent::WindowSwitch, settings));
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
