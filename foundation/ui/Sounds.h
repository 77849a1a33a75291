// The sounds that mark three events (end of an access, no more article, a
// window switch with one-key browsing): a WAV file or, without one or when it
// cannot play, the system beep.
#pragma once

#include <cstdint>
#include <string>

namespace taruvo {

// The sound settings of the application (kept in SETTING.DAT by the settings).
struct SoundSettings {
  bool beepOnAPEnd = false;
  bool beepOnNewMail = false;  // the end-of-access sound only when new mail came
  bool beepOnNoMoreArticle = false;
  bool beepOnWindowSwitch = false;
  std::u16string waveFileAPEnd{};  // empty: no file (a designated initializer may leave it out)
  std::u16string waveFileNoMoreArticle{};
  std::u16string waveFileWindowSwitch{};
};

enum class SoundEvent { AutopilotEnd, NoMoreArticle, WindowSwitch };

// The largest WAV file played; a larger one gives the beep.
constexpr std::uint64_t kMaxSoundFileBytes = std::uint64_t{16} << 20;

// What an event sounds like with these settings: nothing, the beep, or the
// WAV file, read once when planned: bytes then hold its whole content, a
// complete WAVE header and data. It is played from those bytes, never by
// opening the file's name again.
struct PlannedSound {
  enum class Kind { Silence, Beep, Wave } kind = Kind::Silence;
  std::u16string file;
  std::string bytes;
};
PlannedSound PlanSound(SoundEvent event, const SoundSettings& settings, bool newMail = false);
// Plays what was planned for event (on the event's own sound effect).
void PlayPlannedSound(SoundEvent event, const PlannedSound& sound);

// How many times the event has sounded (the beep or its file) in this run,
// for the tests that check a command made its sound.
int PlayedSoundCount(SoundEvent event);

void PlayAutopilotEndSound(const SoundSettings& settings, bool newMail);
void PlayNoMoreArticleSound(const SoundSettings& settings);
// Also throws away keys typed ahead during the switch, whether or not a sound plays.
void PlayWindowSwitchSound(const SoundSettings& settings);

// Discards the key presses already waiting for this thread, so that keys
// typed while a window was being switched do not reach the new window.
void DropTypedAheadKeys();

}  // namespace taruvo
