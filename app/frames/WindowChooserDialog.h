// The chooser that "その他のウィンドウ(&M)..." opens: every open window of
// the main frame in one list, for the windows the ウィンドウ menu does not
// number.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QListWidget;
class QMdiArea;
class QMdiSubWindow;

namespace taruvo {

class WindowChooserDialog final : public QDialog {
 public:
  // Lists the area's shown windows in the order they were opened, the
  // active one selected.
  WindowChooserDialog(QMdiArea& area, QWidget* parent);

  // OK or a double click: the chosen window, restored when minimised,
  // becomes the active one.
  void accept() override;

 private:
  QPointer<QMdiArea> m_area;
  QList<QPointer<QMdiSubWindow>> m_windows;
  QListWidget* m_list = nullptr;
};

// Opens the chooser over parent, modal, deleted when it closes.
WindowChooserDialog* ShowWindowChooser(QMdiArea& area, QWidget* parent);

}  // namespace taruvo
