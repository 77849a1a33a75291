/*
 * Turns the chosen name filter into the default suffix that QFileDialog adds to a name typed
 * without one. The constructor, each filter change and the final accept all go through
 * ApplyFilterExtension, which asks GetFilterExtension for the suffix. Filter numbers count from 1
 * and match positions in m_filters and m_nameFilters, which are built in the same order.
 */
#include "foundation/ui/CExtFileDialog.h"

#include "foundation/ui/DialogStartFolder.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"

namespace taruvo {

std::optional<std::u16string> GetFilterExtension(const std::vector<FileFilter>& filters, int index) {
  if (filters.empty()) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(index < 1 ? 1 : index) - 1;
  if (at >= filters.size()) return std::nullopt;
  std::u16string_view pattern = filters[at].pattern;
  // Cut to the first pattern before looking for the dot: "*.tar.gz;*.zip" becomes "*.tar.gz" and
  // gives "tar.gz".
  pattern = pattern.substr(0, pattern.find(u';'));
  const std::size_t dot = pattern.find(u'.');
  if (dot == std::u16string_view::npos || dot + 1 >= pattern.size() || pattern[dot + 1] == u'*') {
    return std::nullopt;
  }
  return std::u16string(pattern.substr(dot + 1));
}

CExtFileDialog::CExtFileDialog(bool openDialog, const std::vector<FileFilter>& filters,
                               int selectedFilter, bool addExt, QWidget* parent)
    : QFileDialog(parent), m_filters(filters), m_addExt(addExt) {
  setAcceptMode(openDialog ? AcceptOpen : AcceptSave);
  setFileMode(openDialog ? ExistingFile : AnyFile);
  for (const FileFilter& filter : m_filters) m_nameFilters.append(QtNameFilter(filter));
  setNameFilters(m_nameFilters);
  const int index = selectedFilter < 1 ? 1 : selectedFilter;
  if (index <= m_nameFilters.size()) selectNameFilter(m_nameFilters[index - 1]);
  ApplyFilterExtension(index);
  connect(this, &QFileDialog::filterSelected, this,
          [this](const QString& filter) { ApplyFilterExtension(static_cast<int>(m_nameFilters.indexOf(filter)) + 1); });
}

void CExtFileDialog::ApplyFilterExtension(int index) {
  if (!m_addExt) return;
  const auto extension = GetFilterExtension(m_filters, index);
  // An empty suffix clears the previous one: after a switch from "*.txt" to "*.*", a bare "memo"
  // stays "memo".
  setDefaultSuffix(extension ? ToQString(*extension) : QString());
}

void CExtFileDialog::accept() {
  // Must come before the base call, which works out the file names with the suffix set at that
  // moment.
  ApplyFilterExtension(SelectedFilterIndex());
  QFileDialog::accept();
}

std::u16string CExtFileDialog::FileName() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? std::u16string() : FromQString(files.first());
}

int CExtFileDialog::SelectedFilterIndex() const {
  // A filter text not in the list gives -1 + 1 = 0, which GetFilterExtension treats as filter 1.
  return static_cast<int>(m_nameFilters.indexOf(selectedNameFilter())) + 1;
}

std::filesystem::path ChooseTextOutputFile(QWidget* parent, int folderTarget, bool addExt) {
  CExtFileDialog dialog(false, {{u"テキストファイル", u"*.txt"}, {u"すべてのファイル", u"*.*"}}, 1, addExt, parent);
  dialog.setWindowTitle(QStringLiteral("テキストファイルへの出力"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDirectory(DialogStartFolder(folderTarget));
  if (dialog.exec() != QDialog::Accepted) return {};
  return PathFromWide(dialog.FileName());
}

}  // namespace taruvo
