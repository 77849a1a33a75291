// A list of files shown with their desktop icons, which the user opens
// (with or without character-code conversion), saves, moves to the trash,
// renames and drags out. In mode 4 the lines stand for attachments inside
// a mail that a derived class produces on demand (PrepareFile) before any
// open, save or drag. Every open goes through the shell-open gate, which
// refuses programs and scripts; renaming and the trash never follow a link.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/reading/CNestMailDoc.h"

class QMimeData;
class QMenu;

namespace taruvo {

// What one line stands for.
struct FIListItem {
  std::filesystem::path fullPath;
  std::u16string folder;  // the path split at its last "/" (see SplitFIListPath)
  std::u16string name;
  bool separator = false;
  bool messagePart = false;  // opens as a nested mail rather than with a program
  bool convertible = false;  // a text file that may be opened or saved converted
  uint32_t attachment = 0;   // the owner's number for the line (an attachment index)
};

class CFIListCtrl : public QListWidget {
  Q_OBJECT

 public:
  static constexpr uint32_t kModeFullPath = 1;   // the label is the full path
  static constexpr uint32_t kModeRealFiles = 2;  // rename, trash and moving drags are offered
  static constexpr uint32_t kModeOnDemand = 4;   // attachments produced by PrepareFile

  // The pop-up menu's command ids (menu 385).
  static constexpr int kCmdOpen = 32893;
  static constexpr int kCmdOpenConverted = 32894;
  static constexpr int kCmdDelete = 32895;
  static constexpr int kCmdRename = 32896;
  static constexpr int kCmdSaveAs = 32898;
  static constexpr int kCmdSaveAsConverted = 32899;

  explicit CFIListCtrl(QWidget* parent = nullptr);

  // Inserts a line at row (past the end: appended); returns its row.
  int AddFile(int row, const std::filesystem::path& path, bool messagePart, bool convertible,
              uint32_t attachment = 0);
  // Empties the list.
  void ClearFiles();
  void SetMode(uint32_t flags);
  uint32_t Mode() const { return m_mode; }
  // Fits the grid to the widest label plus 48 pixels and lays the lines out.
  void Arrange();
  // The owner sets this while it shows a mail: the open warning may be shown.
  void SetWarnBeforeOpen(bool warn) { m_warnBeforeOpen = warn; }
  // The mail the lines came from, handed to a nested-mail window.
  void SetOrigin(NestMailOrigin origin) { m_origin = std::move(origin); }

  FIListItem RecordOf(int row) const;

  // The commands.
  void Open(bool convert);
  void SaveAs(bool convert);
  void DeleteFiles();
  void StartRename();
  // The menu as ShowContextMenu builds it (for the pointer or the keyboard).
  void BuildContextMenu(QMenu& menu);
  // The drag's data for the selected lines: their files as text/uri-list.
  // Null when no line gave a file.
  QMimeData* FillDragData();

 protected:
  // Called after a line's file was renamed; nothing here.
  virtual void OnFileRenamed(int row, const std::filesystem::path& newPath);
  // Mode 4: produces the line's file at target (converted when asked);
  // false skips the line. Nothing is prepared here.
  virtual bool PrepareFile(int row, const std::filesystem::path& target, bool convert);
  // Opens a prepared line: a message part in a nested-mail window, any
  // other file through the shell-open gate.
  virtual void OpenPrepared(int row, const FIListItem& record, const std::filesystem::path& path);
  // The nested-mail window's font selection (1 to 4).
  virtual int NestMailFontSelection() const { return 1; }
  // The open warning; true when the user chose "開く" (dontShowAgain then
  // tells the box). Tests replace it.
  virtual bool ConfirmOpen(bool& dontShowAgain);
  // The save dialog; tests replace it.
  virtual std::optional<std::filesystem::path> AskSavePath(const std::u16string& name,
                                                          const std::filesystem::path& folder);

  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static constexpr int kRecordRole = Qt::UserRole + 10;
  void ShowRecord(QListWidgetItem& item, const FIListItem& record);
  void Rename(QListWidgetItem* item);
  void RemoveRows(std::vector<int> rows);

  uint32_t m_mode = 0;
  bool m_warnBeforeOpen = false;
  bool m_editing = false;
  NestMailOrigin m_origin;
  std::vector<FIListItem> m_records;  // a line's record index is kept in kRecordRole
};

}  // namespace taruvo
