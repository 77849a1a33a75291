// Access requests on their way to the access start.
#include "appcore/access/AccessStarter.h"

#include <utility>

namespace taruvo {

std::string AccessOptionsText(const AccessOptions& options) {
  std::string text;
  for (const auto& [letter, on] : {std::pair{'T', options.timer}, {'M', options.receive}, {'R', options.reservations},
                                   {'U', options.hangUp}, {'C', options.clearNewMarks}, {'Q', options.quitAfter}}) {
    if (!text.empty()) text += ' ';
    text += letter;
    text += on ? '1' : '0';
  }
  return text;
}

}  // namespace taruvo
