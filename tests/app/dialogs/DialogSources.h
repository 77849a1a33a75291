// The dialogs the program's and the installer's sources hold, found in the
// sources themselves, so that the layout walk can tell a dialog it does not
// open: every class derived (through any chain) from QDialog, and every
// dialog made in place inside a function (an object or a `new` of QDialog
// or of one of the bases that are dialogs). Qt's own dialogs (file
// dialogs, QInputDialog) hold no prose of the program and are not counted.
#pragma once

#include <map>
#include <set>
#include <string>

namespace taruvo::test {

struct SourceDialogs {
  // Each dialog class by name, with the file that declares it.
  std::map<std::string, std::string> classes;
  // Each source file (relative to the repository) that makes dialogs in
  // place, with how many it makes.
  std::map<std::string, int> madeInPlace;
};

// Reads every header and source file of the program's folders. `bases` are
// the dialog classes made in place rather than derived from (QDialog itself
// among them).
SourceDialogs FindSourceDialogs(const std::set<std::string>& bases);

}  // namespace taruvo::test
