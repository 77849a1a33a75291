// Editor settings from SETTING.DAT.
#include "app/frames/ComposeSettings.h"

#include "foundation/settings/AppSettings.h"
#include "foundation/ui/FontFaces.h"

namespace taruvo {
namespace {

// Turns the stored application settings into the two sets the editor reads, one for its text model
// and one for its view. Both are one-way conversions: integer switches become booleans by
// comparison with zero, and packed colours are split into their channels. Nothing is written back,
// so a later change in the settings shows only after converting again.
QColor ComposeColor(ColorRef ref) {
  return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF), static_cast<int>((ref >> 16) & 0xFF));
}

}  // namespace

// Overwrites the caller's object in place; a member not assigned here keeps the value it had.
void FillEditorSettings(const AppSettings& app, EditorSettings& settings) {
  settings.columns = app.MesEditColumns;
  settings.extraColumns = app.MesEditExtraColumns;
  settings.noWrapLinks = app.MesEditNoWrapClickableString != 0;
  settings.clickable = app.MesEditClickable != 0;
  settings.SetLinkKinds(static_cast<uint32_t>(app.Clickable));
  settings.tab = app.MesEditTab;
  settings.halfPageScroll = app.MesEditHalfPageScroll != 0;
  settings.allowMessageId = app.KeepUserMessageId != 0;
  // One bit of a combined value: 6 (4 + 2) turns the check on, 3 (2 + 1) leaves it off.
  settings.checkJis = (app.MesEditCheck2 & 4) != 0;
  settings.wrapQuoted = app.WrapIncludeLines != 0;
  settings.quoteKeepsLinks = app.IncludeNoWrapClickableString != 0;
  settings.SetBreakCharacters(app.MesEditBadForBegin, app.MesEditBadForEnd);
}

EditViewSettings MakeEditViewSettings(const AppSettings& app) {
  EditViewSettings view;
  view.font = ToQFont(app.MesEditFont);
  view.spacing = app.MesEditSpacing;
  view.wheelSetting = app.MesEditWheelSetting;
  view.dragAndDrop = app.MesEditDragAndDrop != 0;
  view.rightClick = app.MesEditRClick2;
  view.showNewline = app.MesEditShowNewline != 0;
  view.reconversion = app.IMEReconversion != 0;
  view.addExt = app.AddExt != 0;
  view.clickedEMailAddress = app.ClickedEMailAddress;
  view.showOpenErrors = app.ShowShellExecuteError != 0;
  // Red is the lowest byte, then green, then blue, and higher bits are ignored: 0x00FF8000 gives
  // red 0, green 128, blue 255.
  view.text = ComposeColor(app.MesEditColor.text);
  view.background = ComposeColor(app.MesEditColor.background);
  view.selectionText = ComposeColor(app.MesEditSelectionColor.text);
  view.selectionBackground = ComposeColor(app.MesEditSelectionColor.background);
  view.quoted = ComposeColor(app.MesEditIncludedColor.text);
  view.quotedBackground = ComposeColor(app.MesEditIncludedColor.background);
  view.marked = ComposeColor(app.MesChkColor.text);
  view.markedBackground = ComposeColor(app.MesChkColor.background);
  view.link = ComposeColor(app.MesEditClickableColor.text);
  view.linkBackground = ComposeColor(app.MesEditClickableColor.background);
  return view;
}

}  // namespace taruvo
