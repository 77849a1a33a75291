// One entry of a file dialog's type list as the program writes it, and the
// text a Qt file dialog takes for it.
#pragma once

#include <QString>
#include <string>

namespace taruvo {

// A description and its patterns ("*.txt;*.log"). The pattern "*.*" stands
// for every file, also one without an extension.
struct FileFilter {
  std::u16string description;
  std::u16string pattern;
};

// Qt's filter text, "Description (*.txt *.log)", for QFileDialog's name
// filters. "*.*" becomes "*", since Qt's "*.*" lists only names with a dot.
// A description that already ends with its patterns in parentheses is used
// as it stands, so that they are not shown twice.
QString QtNameFilter(const FileFilter& filter);

}  // namespace taruvo
