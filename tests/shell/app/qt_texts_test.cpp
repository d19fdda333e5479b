// Qt's own texts come in German: the standard buttons, the text fields'
// context menus, the command line's --help. The command line takes German
// and English options and refuses any other before it touches anything.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "shell/app/qt_translations.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {
namespace {

// translate() hands back the English source text when no catalogue has an entry, so each
// comparison fails unless the German one is loaded. The contexts must be the ones Qt itself uses
// for these texts.
TEST(QtTexts, StandardButtonsAndContextMenusSpeakGerman) {
  ASSERT_TRUE(shell::installGermanQtTexts(*QCoreApplication::instance()))
      << "qtbase_de.qm is missing: install qt6-translations-l10n (scripts/install-deps)";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopieren"));
}

// The program runs as its own process, which the translator installed in the test above does not
// reach; it has to load the German texts itself before it prints the help.
TEST(QtTexts, TheProgramsHelpIsGerman) {
  ASSERT_TRUE(QFile::exists(QStringLiteral(ORBILO_PROGRAM)));
  QProcess program;
  program.start(QStringLiteral(ORBILO_PROGRAM), {QStringLiteral("--help")});
  ASSERT_TRUE(program.waitForFinished(20000));
  const QString help = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_TRUE(help.contains(QStringLiteral("Optionen:"))) << help.toStdString();
  EXPECT_FALSE(help.contains(QStringLiteral("Displays help"))) << help.toStdString();
}

TEST(CommandLine, HelpInBothLanguagesAndUnknownOptionsRefusedBeforeAnythingIsTouched) {
  struct Case {
    QStringList args;
    int exitCode;
    QString output;  // standard output and error together
  };
  // Help ends with 0, a refused command line with 2. The newline in the expected text pins the end
  // of the message right after the option's name. In the last case --dialog is known but lacks its
  // name.
  const Case cases[] = {
      {{QStringLiteral("--hilfe")}, 0, QStringLiteral("--ohne-info-fenster, --no-info-box")},
      {{QStringLiteral("-h")}, 0, QStringLiteral("--dialog, --show-dialog <name>")},
      {{QStringLiteral("--gibtsnicht")}, 2, QStringLiteral("orbilo: unbekannte Option --gibtsnicht\n")},
      {{QStringLiteral("-x"), QStringLiteral("demo.dt")},
       2,
       QStringLiteral("orbilo: unbekannte Option -x\n")},
      {{QStringLiteral("--ohne-info-fenster"), QStringLiteral("--dialog")}, 2, QStringLiteral("--dialog")},
  };
  for (const Case& c : cases) {
    // Each case gets its own empty working directory, so a file made by any start, even one naming
    // demo.dt, shows up in the isEmpty check below.
    const QString dir = QString::fromStdString(freshDirectory("args").string());
    QProcess program;
    program.setWorkingDirectory(dir);
    program.start(QStringLiteral(ORBILO_PROGRAM), c.args);
    ASSERT_TRUE(program.waitForFinished(20000)) << c.args.join(' ').toStdString();
    // Both streams are joined so that a case need not say where its text appears.
    const QString out = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), c.exitCode) << c.args.join(' ').toStdString() << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains(c.output)) << c.args.join(' ').toStdString() << "\n" << out.toStdString();
    EXPECT_TRUE(QDir(dir).isEmpty()) << c.args.join(' ').toStdString() << ": the address file was made";
  }
}

}  // namespace
}  // namespace orbilo::testing
