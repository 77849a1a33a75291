// The window-switch sound from the settings.
#include "app/browsing/WindowSwitchSound.h"

#include "foundation/settings/AppSettings.h"
#include "foundation/ui/Sounds.h"

namespace taruvo {

// Copies just the two window-switch fields at each call, so a changed setting counts from the next
// sound; any nonzero BeepOnWindowSwitch means on.
void PlayWindowSwitchSoundOf(const AppSettings& settings) {
  SoundSettings sounds;
  sounds.beepOnWindowSwitch = settings.BeepOnWindowSwitch != 0;
  sounds.waveFileWindowSwitch = settings.WaveFileWindowSwitch;
  PlayWindowSwitchSound(sounds);
}

}  // namespace taruvo
