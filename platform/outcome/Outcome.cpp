/*
 * Joins a failure's path and text with no separator added between them.
 */
#include "platform/outcome/Outcome.h"

#include "platform/text/WideText.h"

namespace taruvo {

std::u16string Failure::Message() const {
  if (path.empty()) return text;
  return WideFromPath(path) + text;
}

}  // namespace taruvo
