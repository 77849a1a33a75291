/*
 * Turns the list's out-parameter lookup into a returned name, dropping its result.
 */
#include "addressbook/WhosWhoDirectory.h"

namespace taruvo {

std::u16string WhosWhoDirectory::LookupName(std::u16string_view address) {
  std::u16string name;
  (void)m_list.LookupName(address, name);
  return name;
}

}  // namespace taruvo
