// Qt's own texts (the buttons of message boxes, file dialogs, context menus
// of edit fields) in Japanese, like the rest of the program: Qt's Japanese
// catalogues from the system's translations folder.
#pragma once

class QCoreApplication;

namespace taruvo {

// Installs Qt's Japanese catalogues into app for its lifetime; false (and Qt
// keeps its English texts) when none was found.
bool InstallQtJapaneseTranslations(QCoreApplication& app);

}  // namespace taruvo
