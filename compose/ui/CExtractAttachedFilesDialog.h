// Dialog 367 "添付ファイル取り出し": the attached files of a shown mail,
// opened or saved to files, with or without character-code conversion. The
// window that shows the mail writes each file on request; every file opened
// goes through the shell-open gate, so programs and scripts are refused
// with their type named.
#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compose/ui/CAttachedFilesBar.h"

class QListWidget;
class QPushButton;

namespace taruvo {

class CExtractAttachedFilesDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 367;
  static constexpr int kListId = 1001;
  static constexpr int kOpenId = 1002;
  static constexpr int kSaveId = 1003;
  static constexpr int kOpenConvertedId = 1004;
  static constexpr int kSaveConvertedId = 1005;
  static constexpr int kCloseId = 2;
  static constexpr int kHelpId = 9;

  CExtractAttachedFilesDialog(std::vector<AttachedFileEntry> files, AttachmentListFrame* frame,
                              QWidget* parent = nullptr);

  void OpenSelected(bool convert);
  void SaveSelected(bool convert);
  void UpdateButtons();

 protected:
  // The save dialog; tests replace it.
  virtual std::optional<std::filesystem::path> AskSavePath(const std::u16string& name,
                                                          const std::filesystem::path& folder);

 private:
  std::vector<int> SelectedLines() const;
  QPushButton* AddButton(const char* text, int id);

  std::vector<AttachedFileEntry> m_files;
  AttachmentListFrame* m_frame;
  QListWidget* m_list;
  QPushButton* m_open;
  QPushButton* m_save;
  QPushButton* m_openConverted;
  QPushButton* m_saveConverted;
};

}  // namespace taruvo
