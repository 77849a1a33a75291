// A top-level window titled "ヘッダ" showing the raw header of one mail,
// decoded for reading. All open viewers share one font ("HeaderViewerFont")
// and one remembered placement ("HVW"): a new viewer opens where the most
// recently closed one was.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "codec/header/HeaderFieldLines.h"

class QPlainTextEdit;

namespace taruvo {

struct AppSettings;

class CHeaderViewerWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kEditId = 100;
  static constexpr int kInitialSize = 400;

  CHeaderViewerWnd();
  ~CHeaderViewerWnd() override;

  // Shows the window: at the remembered placement (size and maximised state
  // always, position best effort), else at (0, 0) with 400 x 400.
  bool Create();
  // Fills the text from the raw header lines.
  void SetHeaderLines(const HeaderLines& lines);
  QPlainTextEdit& Edit() { return *m_edit; }
  // Writes this viewer's placement into the "HVW" fields (once shown).
  void RecordPlacement();

  // The settings the viewers read and write (the application's); null: a
  // default set of the viewers' own.
  static void InstallSettings(AppSettings* settings);
  static const std::vector<CHeaderViewerWnd*>& OpenViewers();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* m_edit;
  bool m_firstPlacement = true;
};

// Destroys every open viewer (each records its placement as it goes) and
// gives back the shared font.
void CloseAllHeaderViewers();
// The placement of the most recently created viewer still open into "HVW".
void SaveHeaderViewerPlacement();

}  // namespace taruvo
