// Qt's own texts come in German: the standard buttons, the text fields'
// context menus, the command line's --help.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "shell/app/qt_translations.h"

namespace orbilo::testing {
namespace {

// Installs the German Qt texts into the test's own application and asks for three of them by
// context and source text, then starts the real program with --help. The installation is asserted
// first because QCoreApplication::translate hands back the English source text when it finds no
// translation.
TEST(QtTexts, StandardButtonsAndContextMenusSpeakGerman) {
  ASSERT_TRUE(shell::installGermanQtTexts(*QCoreApplication::instance()))
      << "qtbase_de.qm is missing: install qt6-translations-l10n (scripts/install-deps)";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopieren"));
}

TEST(QtTexts, TheProgramsHelpIsGerman) {
  ASSERT_TRUE(QFile::exists(QStringLiteral(ORBILO_PROGRAM)));
  QProcess program;
  program.start(QStringLiteral(ORBILO_PROGRAM), {QStringLiteral("--help")});
  ASSERT_TRUE(program.waitForFinished(20000));
  const QString help = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_TRUE(help.contains(QStringLiteral("Optionen:"))) << help.toStdString();
  // A half-translated help could have the German heading and still describe an option in English,
  // so the source text must be absent too.
  EXPECT_FALSE(help.contains(QStringLiteral("Displays help"))) << help.toStdString();
}

}  // namespace
}  // namespace orbilo::testing
