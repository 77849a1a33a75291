// The window-switch sound with SETTING.DAT's BeepOnWindowSwitch and
// WaveFileWindowSwitch as they are now.
#pragma once

namespace taruvo {

struct AppSettings;

void PlayWindowSwitchSoundOf(const AppSettings& settings);

}  // namespace taruvo
