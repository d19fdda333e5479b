#pragma once
// Qt's own texts in German: the standard buttons, the context menus of text
// fields, the file and print dialogs and the --help of the command line.
// The program speaks German whatever the desktop's language, so Qt's German
// catalogue ("qtbase_de.qm" from qt6-translations-l10n, in Qt's translations
// directory) is installed at every start.

class QCoreApplication;

namespace orbilo::shell {

// Installs the catalogue on `app` (which owns it from then on). False when
// it is not installed on this machine; Qt then shows its English texts.
bool installGermanQtTexts(QCoreApplication& app);

}  // namespace orbilo::shell
