// The built-in editor's window: shows a CTediEditor's lines with a fixed line
// pitch and a one-character left margin, and turns keys (through the key
// map, ahead of Qt's shortcuts), typed characters, input-method preedit and
// commits, the mouse, the wheel, drag and drop and the context menu into
// the editor's commands.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <memory>

#include "editor/CTediEditor.h"
#include "editor/ui/FontTextMeasurer.h"
#include "editor/ui/QtEditorHost.h"

class QMenu;
class QMimeData;

namespace taruvo {

class CTediKeyCustomizeList;

// Display and input settings of the view (from SETTING.DAT).
struct EditViewSettings {
  QFont font;
  double spacing = 0.0;      // MesEditSpacing: extra line pitch, in font heights (0-3)
  int wheelSetting = 3;      // MesEditWheelSetting: lines per notch, or minus a percentage of a page
  bool dragAndDrop = true;   // MesEditDragAndDrop
  int rightClick = 1;        // MesEditRClick2
  bool showNewline = true;   // MesEditShowNewline
  bool reconversion = true;  // IMEReconversion
  bool addExt = false;       // AddExt: the text-file dialog adds the file type's extension
  int clickedEMailAddress = 0;  // ClickedEMailAddress: a clicked address 0 starts a mail, 1 shows it in Rid'o Zed
  bool showOpenErrors = true;   // ShowShellExecuteError: a link the desktop fails to open is told
  QColor text = Qt::black, background = Qt::white;
  QColor selectionText = Qt::white, selectionBackground = QColor(0x33, 0x66, 0xCC);
  // Quoted lines, marked characters and links: text and background.
  QColor quoted = QColor(0x00, 0x66, 0x00), quotedBackground = Qt::white;
  QColor marked = Qt::red, markedBackground = Qt::white;
  QColor link = Qt::blue, linkBackground = Qt::white;
};

class CLurEditView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // The warning shown when the caret follows a character outside JIS X 0208.
  static constexpr std::u16string_view kJisWarning =
      u"JIS90範囲外の文字です。化けたり別の文字が表示されたりする可能性があります。";

  // settings and keyMap must outlive the view (null key map: the defaults).
  CLurEditView(const EditorSettings& settings, const CTediKeyCustomizeList* keyMap, QWidget* parent = nullptr);
  ~CLurEditView() override;

  CTediEditor& Editor() { return *m_editor; }
  QtEditorHost& Host() { return m_host; }
  void ApplySettings(const EditViewSettings& settings);
  const EditViewSettings& ViewSettings() const { return m_view; }
  void SetKeyMap(const CTediKeyCustomizeList* keyMap);

  // Replaces the text and shows its start.
  [[nodiscard]] bool SetText(std::u16string_view text);
  std::u16string GetText() const { return m_editor->Data().GetText(); }
  // The caret to the body (after the header lines and one empty line) or to
  // the start.
  void SetCaretToBody(bool afterHeaders);

  int CharWidth() const { return m_measurer->ZeroWidth(); }
  int LinePitch() const { return m_pitch; }
  int FontHeight() const { return m_fontHeight; }
  // (line, column) under a point of the viewport; charIndex receives the
  // character under it. allowMargin: a point in the margin counts as column 0
  // of its line only when false.
  TediPosition HitTest(QPoint point, bool allowMargin, int32_t* charIndex = nullptr) const;
  // Where a text position is drawn in the viewport (top left of its cell).
  QPoint PointOf(TediPosition position) const;

  // Status pane texts: "%d行", "%d列", "全%d行", and the JIS warning or "".
  QString LineStatus() const;
  QString ColumnStatus() const;
  QString TotalStatus() const;
  QString CheckStatus() const;
  // The preedit text the input method is composing (drawn at the caret).
  const QString& Preedit() const { return m_preedit; }

  // The view's menu commands by id (cut, copy, ... the link commands).
  void RunMenuCommand(int id);
  bool IsMenuCommandEnabled(int id) const;
  // The context menu for the current state (the link menu on a link).
  std::unique_ptr<QMenu> MakeContextMenu();

  // Drag and drop within the view, in the steps a drag takes; a test can run
  // them without a window system drag.
  void BeginSelfDrag(bool rightButton);
  // A drop of data at a viewport point with a move (true) or copy; returns
  // whether text was taken.
  bool DropData(const QMimeData& data, QPoint point, bool move, bool quoted);
  void EndSelfDrag(bool moved);
  // Typed characters waiting to be inserted as one action.
  void FlushTypedText();
  // What the input method asks: the caret rectangle, the line around the
  // caret, the selection for reconversion.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void statusChanged();
  void textChanged();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override { return false; }

 private:
  void Changed();
  void SyncScrollBars();
  void UpdateGeometry();
  void PaintLine(QPainter& painter, int32_t line, int y);
  std::optional<uint8_t> KeyModifiers(const QKeyEvent& event, uint8_t& key) const;
  void StartDrag(bool rightButton);
  void SelectWordAt(TediPosition position);
  int DropMenuChoice(QPoint globalPoint, bool& quoted);

  const EditorSettings& m_settings;
  QtEditorHost m_host;
  std::unique_ptr<CTediEditor> m_editor;
  std::unique_ptr<CTediKeyCustomizeList> m_defaultKeys;
  const CTediKeyCustomizeList* m_keyMap;
  EditViewSettings m_view;
  std::unique_ptr<FontTextMeasurer> m_measurer;
  int m_fontHeight = 1;
  int m_pitch = 1;
  int m_wheelRest = 0;
  bool m_syncing = false;
  // Mouse: 0 none, 1 selecting characters, 2 selecting lines.
  int m_dragMode = 0;
  int32_t m_lineAnchor = 0;
  QPoint m_pressPoint;
  bool m_pendingDrag = false;
  bool m_pendingRightDrag = false;
  // Drag and drop: this view is the source; the drop landed here.
  bool m_dragSource = false;
  bool m_dropInSelf = false;
  bool m_rightDrag = false;
  TediPosition m_dragStart, m_dragEnd;
  // The link settings the lines' link runs were last found with.
  bool m_linksClickable = true;
  uint32_t m_linkKinds = 255;
  std::u16string m_typed;
  QString m_preedit;
  int m_preeditCursor = 0;
};

}  // namespace taruvo
