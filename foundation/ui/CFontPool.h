// Lets every window that shows the same font choice share one QFont: the pool
// makes a font on the first request and drops it when the last user gives it back.
#pragma once

#include <QFont>
#include <cstddef>
#include <list>

#include "foundation/settings/CFontSpecifier.h"

namespace taruvo {

class CFontPool {
 public:
  // The shared font for a choice (choices equal by CFontSpecifier::IsEqual
  // share one); valid until released as often as it was requested.
  const QFont* GetFont(const CFontSpecifier& specifier);
  // Gives back one reference; null or a font the pool does not hold is ignored.
  void ReleaseFont(const QFont* font);

  std::size_t Count() const { return m_items.size(); }

 private:
  struct Item {
    CFontSpecifier specifier;
    QFont font;
    int references;
  };
  // A list, so that the fonts handed out keep their addresses.
  std::list<Item> m_items;
};

}  // namespace taruvo
