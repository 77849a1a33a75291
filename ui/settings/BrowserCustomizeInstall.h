// The application's mail-window customisation (BROWSE.DAT) as the windows
// follow it: installing it copies its fields into the mail-window, reading
// pane and display settings that every window reads at each use, so that
// applying it again after a change reaches every open window at its next
// repaint (the caller then tells the child frames, code 38).
#pragma once

#include <cstdint>

namespace taruvo {

class CTBrowserCustomizeData;

// Installs data (null: none; the settings keep what they hold) and applies
// it. Returns the previous one. data outlives its installation.
CTBrowserCustomizeData* InstallBrowserCustomize(CTBrowserCustomizeData* data);
CTBrowserCustomizeData* InstalledBrowserCustomize();
// Copies the installed customisation's fields into the windows' settings;
// nothing without one.
void ApplyBrowserCustomize();
// The browse mode: the installed customisation's and the mail windows'
// (the current one becomes the previous). False when mode is current.
bool ChangeBrowseMode(int32_t mode);

}  // namespace taruvo
