/*
 * Shares fonts by reference count: GetFont raises the count of an equal entry or adds one at 1;
 * ReleaseFont finds the entry by address.
 */
#include "foundation/ui/CFontPool.h"

#include "foundation/ui/FontFaces.h"

namespace taruvo {

const QFont* CFontPool::GetFont(const CFontSpecifier& specifier) {
  for (Item& item : m_items) {
    if (item.specifier.IsEqual(specifier)) {
      ++item.references;
      return &item.font;
    }
  }
  m_items.push_back({specifier, ToQFont(specifier), 1});
  return &m_items.back().font;
}

void CFontPool::ReleaseFont(const QFont* font) {
  if (font == nullptr) return;
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if (&it->font != font) continue;
    // The last release destroys the QFont, ending its pointer's validity.
    if (--it->references <= 0) m_items.erase(it);
    return;
  }
}

}  // namespace taruvo
