// The view that shows one mail: a strip of header lines on top, the text in
// a hypertext control below it, and with attachments a bar (label and file
// list) along the bottom or the right edge. The owner supplies the header
// lines and fills the list; this view lays them out, paints the strip and
// the bar, applies the customisation's fonts and colours, keeps track of
// which child has the focus and copies the header lines.
#pragma once

#include <QFont>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/hypertext/CTTextHTCtrl.h"
#include "ui/reading/AttachmentListFrame.h"
#include "ui/reading/CTBrowserFIListCtrl.h"
#include "ui/reading/LowerPaneLayout.h"

class QAction;
class QMenu;

namespace taruvo {

class CFontPool;

class CLowerView : public QWidget, public TextPaneHost, public AttachmentListOwner {
  Q_OBJECT

 public:
  static constexpr int kFileListId = 2000;
  static constexpr int kFrameSize = 4;

  explicit CLowerView(QWidget* parent = nullptr);
  ~CLowerView() override;

  void SetHeaderLines(std::vector<std::u16string> lines);
  const std::vector<std::u16string>& HeaderLines() const { return m_headerLines; }
  // Fonts, colours and metrics of text font set n (1 to 4), then layout.
  void ApplyDisplaySettings(int fontSet);
  void RecalcLayout();
  // 1: the file list gets the focus; otherwise the text.
  void SetFocusTarget(int target);
  int FocusTarget() const { return m_focusTarget; }
  void NoteChildFocus(QWidget* child);
  // The list shows files on disk rather than attached files (its label says so).
  void SetDiskFileMode(bool diskFiles) { m_diskFiles = diskFiles; }

  CTTextHTCtrl& Text() { return *m_text; }
  CTBrowserFIListCtrl& FileList() { return *m_list; }
  const LowerPaneLayout& Layout() const { return m_layout; }
  const QString& LabelText() const { return m_label; }
  int HeaderLineHeight() const { return m_lineHeight; }

  // The copy commands of the header strip's menu; false for other ids.
  bool RunCopyCommand(int id);
  // The copy menu's items for the current header lines.
  std::vector<std::pair<int, QString>> CopyMenuItems() const;

  // The font pool the reading pane's windows share.
  static CFontPool& SharedFontPool();

  bool HostWheel(QWheelEvent* event) override;
  void NoteTextFocus() override { NoteChildFocus(m_text); }
  // AttachmentListOwner: the list's focus, and its wheel turns, which run
  // the one-key wheel binding when there is one.
  void NoteFileListFocus() override;
  bool FileListWheel(QWheelEvent* event) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Shows a popup and returns the chosen item. Tests replace it.
  virtual QAction* RunPopup(QMenu& menu, QPoint point);

 private:
  void PlaceOnce(LowerPaneInput& in);

  CTTextHTCtrl* m_text;
  CTBrowserFIListCtrl* m_list;
  std::vector<std::u16string> m_headerLines;
  const QFont* m_headerFont = nullptr;
  const QFont* m_fileFont = nullptr;
  const QFont* m_labelFont = nullptr;
  QString m_label;
  bool m_diskFiles = false;
  LowerPaneLayout m_layout;
  int m_lineHeight = 0;
  int m_indent = 0;
  int m_focusTarget = 0;
  int m_fontSet = 1;
};

}  // namespace taruvo
