// The built-in editor's settings as SETTING.DAT holds them, turned into what
// the editor's text model and its view read.
#pragma once

#include "editor/EditorSettings.h"
#include "editor/ui/CLurEditView.h"

namespace taruvo {

struct AppSettings;

// Fills the text model's settings (line width, tabs, links, the two sets
// of line-breaking characters, which are built anew).
void FillEditorSettings(const AppSettings& app, EditorSettings& settings);
// The view's font, colours, wheel and input settings.
EditViewSettings MakeEditViewSettings(const AppSettings& app);

}  // namespace taruvo
