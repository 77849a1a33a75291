// Filling a combo box from a history list.
#include "foundation/ui/HistoryComboBox.h"

#include <QComboBox>

#include "foundation/containers/CHistoryStringArray.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

void FillComboBox(const CHistoryStringArray& history, QComboBox& combo) {
  combo.clear();
  for (const std::u16string& entry : history.Entries()) combo.addItem(ToQString(entry));
  const int current = history.GetCurrentIndex();
  combo.setCurrentIndex(current >= 0 && current < combo.count() ? current : -1);
}

}  // namespace taruvo
