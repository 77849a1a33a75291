// The one crossing between the program's UTF-16 text and QString: every
// window converts through these two functions and nowhere else.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace taruvo {

// Both are exact copies of the UTF-16 code units (no normalisation, no
// replacement of unpaired surrogates), so text survives a round trip.
QString ToQString(std::u16string_view text);
std::u16string FromQString(const QString& text);

}  // namespace taruvo
