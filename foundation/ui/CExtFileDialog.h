// A file dialog that, with the setting AddExt on, adds the chosen filter's
// extension to a name typed without one ("memo" with "*.txt" saves as memo.txt),
// following the filter as the user changes it.
#pragma once

#include <QFileDialog>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/FileFilter.h"

namespace taruvo {

// The extension given by filter number `index` (counting from 1; below 1 counts
// as 1): the first pattern's text after its first dot, unless that begins with
// "*" ("*.*") or the pattern has no dot. Only the first of several patterns counts.
std::optional<std::u16string> GetFilterExtension(const std::vector<FileFilter>& filters, int index);

class CExtFileDialog : public QFileDialog {
 public:
  // openDialog: pick an existing file; otherwise a name to save under.
  // selectedFilter counts from 1. addExt is the setting AddExt.
  CExtFileDialog(bool openDialog, const std::vector<FileFilter>& filters, int selectedFilter,
                 bool addExt, QWidget* parent = nullptr);

  // The chosen file (after exec() accepted), extension added where it applies.
  std::u16string FileName() const;
  // The filter chosen last, counting from 1.
  int SelectedFilterIndex() const;

 protected:
  // Takes the extension of the filter in force when the user confirms, so the
  // rule holds whichever way the filter was changed.
  void accept() override;

 private:
  void ApplyFilterExtension(int index);

  std::vector<FileFilter> m_filters;
  QStringList m_nameFilters;
  bool m_addExt;
};

// The save dialog of the text outputs, "テキストファイルへの出力": text files,
// then all files, starting in the default folder of `folderTarget` (a
// DialogFolderTarget). It does not ask about an existing file: the outputs
// ask whether to append or overwrite. Empty on cancel.
std::filesystem::path ChooseTextOutputFile(QWidget* parent, int folderTarget, bool addExt);

}  // namespace taruvo
