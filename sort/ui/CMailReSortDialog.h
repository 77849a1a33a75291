// The re-sort choice, "メール再振り分け": the mailboxes to sort again
// (several may be chosen), with the disk space the largest of them needs
// beside the space free on the data folder's volume.
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace taruvo {

struct SortMailbox {
  uint32_t roomId = 0;
  std::u16string name;
};

class CMailReSortDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 462;
  static constexpr int kListId = 237;
  static constexpr int kNeededId = 1601;
  static constexpr int kFreeId = 1248;

  // mailboxes in tree order; dataFolder: where the free space is measured.
  CMailReSortDialog(std::vector<SortMailbox> mailboxes, std::filesystem::path dataFolder, QWidget* parent = nullptr);

  // The chosen names in list order, after OK.
  const std::vector<std::u16string>& Chosen() const { return m_chosen; }
  double Needed() const { return m_needed; }
  double Free() const { return m_free; }
  void accept() override;

 private:
  void UpdateDiskSpace();

  std::vector<SortMailbox> m_mailboxes;
  std::filesystem::path m_dataFolder;
  QListWidget* m_list = nullptr;
  QLineEdit* m_neededEdit = nullptr;
  QLineEdit* m_freeEdit = nullptr;
  double m_needed = 0;
  double m_free = 0;
  std::vector<std::u16string> m_chosen;
};

}  // namespace taruvo
