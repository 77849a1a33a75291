// What the import of the incoming queue and the sort after it need from the
// rest of the application: the fragment manager that keeps message/partial
// pieces, and the sorter that moves imported mail into the rooms its rules
// name. The application installs both at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/room/DuplicateKeys.h"

namespace taruvo {

class CFragmentManager;
class CMailArticleData;

// The loaded fragment manager, or null (pieces then stay in the queue).
CFragmentManager* ImportFragmentManager();
// Installs it (null uninstalls) and returns the previous one.
CFragmentManager* SetImportFragmentManager(CFragmentManager* manager);

// Runs the user's sorting rules over the receiving room after an import.
// work holds one entry per record of the room (MAILAXDATA: the article of
// another room that record replaces). Non-zero on success.
class MailSorter {
 public:
  virtual ~MailSorter() = default;
  virtual int Sort(CMailArticleData& store, std::vector<MAILAXDATA>& work, int afterImport,
                   std::u16string_view text) = 0;
};

// The installed sorter (the application installs the rules' sorter,
// RuleMailSorter in sort/); while none is, imported mail stays in the
// receiving room.
MailSorter& CurrentMailSorter();
MailSorter* SetMailSorter(MailSorter* sorter);

}  // namespace taruvo
