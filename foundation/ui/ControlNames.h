// Every control is found by its objectName, which is its resource id in
// decimal; tests look controls up by the same names.
#pragma once

#include <QString>

namespace taruvo {

inline QString IdName(int id) { return QString::number(id); }

}  // namespace taruvo
