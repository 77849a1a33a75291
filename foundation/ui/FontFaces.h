// Turns a stored font choice into a QFont. The face names the settings keep
// from Windows ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "FixedSys", "Courier New")
// are shown with installed fonts: the Noto CJK JP families and the system's
// fixed-pitch font.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "foundation/settings/CFontSpecifier.h"

namespace taruvo {

// Registers the substitutions with QFont, so that any QFont asking for one of
// those faces finds the installed one. Safe to call more than once; ToQFont
// calls it.
void RegisterFontSubstitutions();

// The installed family shown for a stored face: its substitute when the face
// itself is not installed, else the face.
QString DisplayFamilyFor(std::u16string_view face);

// The font for a choice: the face (or its substitute), the size in points
// (size 0: the face's own default size), bold and italic.
QFont ToQFont(const CFontSpecifier& specifier);

// Makes the default choice (CFontSpecifier()) follow the primary screen's
// width: "FixedSys", shown in the system's fixed-pitch font at its own size,
// on a screen wider than 800 pixels.
void FollowScreenWidthForDefaultFont();

}  // namespace taruvo
