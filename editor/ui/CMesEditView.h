// The compose window's view: the editor view as it is, under the name the
// compose window's parts know it by.
#pragma once

#include "editor/ui/CLurEditView.h"

namespace taruvo {

class CMesEditView final : public CLurEditView {
 public:
  using CLurEditView::CLurEditView;
};

}  // namespace taruvo
