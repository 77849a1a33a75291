// The sounds that mark three events (end of an access, no more article, a
// window switch with one-key browsing): a WAV file or, without one or when it
// cannot play, the system beep.
#pragma once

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

// What an event sounds like with these settings: nothing, the beep, or the
// WAV file (which then exists and holds a complete WAVE header and data).
struct PlannedSound {
  enum class Kind { Silence, Beep, Wave } kind = Kind::Silence;
  std::u16string file;
};
PlannedSound PlanSound(SoundEvent event, const SoundSettings& settings, bool newMail = false);

void PlayAutopilotEndSound(const SoundSettings& settings, bool newMail);
void PlayNoMoreArticleSound(const SoundSettings& settings);
// Also throws away keys typed ahead during the switch, whether or not a sound plays.
void PlayWindowSwitchSound(const SoundSettings& settings);

// Discards the key presses already waiting for this thread, so that keys
// typed while a window was being switched do not reach the new window.
void DropTypedAheadKeys();

}  // namespace taruvo
