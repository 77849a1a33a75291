// Dialog 164, "既定のメーラー": asks whether this program and data folder
// become the desktop's mailto: handler, and registers them on OK.
#pragma once

#include <QDialog>

#include <filesystem>

namespace taruvo {

class CDefaultMailerDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 164;
  static constexpr int kProgramFolderId = 1327;
  static constexpr int kDataFolderId = 1223;
  static constexpr int kHelperButtonId = 1322;
  static constexpr int kHelpId = 9;

  CDefaultMailerDialog(std::filesystem::path program, std::filesystem::path dataFolder, QWidget* parent = nullptr);

  // OK: registers; a failure is shown, and the dialog closes with OK either way.
  void accept() override;

 signals:
  void helpRequested();

 private:
  std::filesystem::path m_program;
  std::filesystem::path m_dataFolder;
};

}  // namespace taruvo
