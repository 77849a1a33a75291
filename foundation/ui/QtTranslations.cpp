// Loading Qt's Japanese catalogues.
#include "foundation/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace taruvo {

bool InstallQtJapaneseTranslations(QCoreApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool any = false;
  // qtbase holds the standard buttons and dialogs; qtmultimedia the sound
  // player's few texts.
  for (const char* catalogue : {"qtbase_ja", "qtmultimedia_ja"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QString::fromLatin1(catalogue), folder) && QCoreApplication::installTranslator(translator)) {
      any = true;
    } else {
      delete translator;
    }
  }
  return any;
}

}  // namespace taruvo
