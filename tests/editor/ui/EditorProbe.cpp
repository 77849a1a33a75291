// A small program around the editor view for the tests under a real X
// server: "edit FILE" shows a view and writes its text to FILE whenever it
// changes; "copy TEXT" copies TEXT from a view and stays as the clipboard's
// owner; "paste" prints the clipboard's text (another process reading it).
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "editor/EditCommandCodes.h"
#include "editor/ui/CLurEditView.h"
#include "foundation/ui/QtText.h"

using namespace taruvo;

namespace {

int Edit(QApplication& app, const QString& file) {
  static const EditorSettings settings = EditorSettings::Defaults();
  CLurEditView view(settings, nullptr);
  view.setWindowTitle(QStringLiteral("taruvo-editor-probe"));
  auto write = [&] {
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(ToQString(view.GetText()).toUtf8());
  };
  QObject::connect(&view, &CLurEditView::statusChanged, write);
  view.resize(500, 300);
  view.show();
  view.activateWindow();
  view.setFocus();
  QTimer::singleShot(60000, &app, &QApplication::quit);
  return app.exec();
}

int Copy(QApplication& app, const QString& text) {
  static const EditorSettings settings = EditorSettings::Defaults();
  CLurEditView view(settings, nullptr);
  (void)view.SetText(FromQString(text));
  view.Editor().SelectAll();
  view.RunMenuCommand(editmenu::kCopy);
  std::puts("copied");
  std::fflush(stdout);
  QTimer::singleShot(30000, &app, &QApplication::quit);
  return app.exec();
}

int Paste() {
  std::fputs(QApplication::clipboard()->text().toUtf8().constData(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == QLatin1String("edit")) return Edit(app, args[2]);
  if (args.size() == 3 && args[1] == QLatin1String("copy")) return Copy(app, args[2]);
  if (args.size() == 2 && args[1] == QLatin1String("paste")) return Paste();
  std::fputs("usage: taruvo_editor_probe edit FILE | copy TEXT | paste\n", stderr);
  return 2;
}
