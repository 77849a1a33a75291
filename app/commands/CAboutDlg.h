// The About box, "タルボのバージョン情報" (dialog 100): the version line,
// the program folder and the data folder; "アップデート(&U)" closes it and
// opens the program's download page; "ヘルプ" (57670) follows the help
// policy of every dialog.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>

namespace taruvo {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // `keepsUserMessageId` adds " + H1" to the version line; `openDownloadPage`
  // runs after the box closed through "アップデート(&U)".
  CAboutDlg(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder,
            bool keepsUserMessageId, std::function<void()> openDownloadPage, QWidget* parent = nullptr);

  static constexpr int kHelpId = 57670;

  // "Version 2.10 64-bit Edition", with " + H1" when asked for.
  static QString VersionLine(bool keepsUserMessageId);

 signals:
  void helpRequested();
};

}  // namespace taruvo
