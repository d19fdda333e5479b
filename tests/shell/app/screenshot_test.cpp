// scripts/screenshot with --dialog: a picture of the dialog, or status 1 and
// a message when the dialog cannot be shown (never the plain planner).

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "tests/support/sandbox.h"

namespace orbilo::testing {
namespace {

// Runs the screenshot script once with a known and once with an unknown dialog name and compares
// its exit status, error output and picture file. A run keeps status -1 and no picture until the
// script has finished, so a script that does not start or hangs meets neither the expected 0 nor
// the expected 1.
struct ScriptRun {
  int status = -1;
  QString errors;
  bool picture = false;
};

ScriptRun screenshot(const QString& dialog) {
  // The picture goes into a fresh directory, so finding it afterwards means that this run made it.
  const QString out = QString::fromStdString((freshDirectory("shot") / "bild.png").string());
  QProcess script;
  script.start(QString::fromStdString((sourceDir() / "scripts" / "screenshot").string()),
               {QStringLiteral("--dialog"), dialog, QStringLiteral("--out"), out, QStringLiteral("--build"),
                QString::fromStdString(binaryDir().string()), QStringLiteral("--wait"), QStringLiteral("2")});
  ScriptRun run;
  if (!script.waitForFinished(60000)) return run;
  run.status = script.exitCode();
  run.errors = QString::fromUtf8(script.readAllStandardError());
  run.picture = QFile::exists(out);
  return run;
}

TEST(Screenshot, ShowsTheDialogOrSaysWhyNot) {
  // Without these tools a failure would say nothing about the dialog, so the test is skipped
  // rather than failed.
  for (const char* tool : {"Xvfb", "import"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps)";
  }
  const ScriptRun shown = screenshot(QStringLiteral("ZEITRAUM"));
  EXPECT_EQ(shown.status, 0) << shown.errors.toStdString();
  EXPECT_TRUE(shown.picture);

  const ScriptRun unknown = screenshot(QStringLiteral("GIBTESNICHT"));
  EXPECT_EQ(unknown.status, 1);
  EXPECT_FALSE(unknown.picture) << "no picture of the plain planner";
  EXPECT_TRUE(unknown.errors.contains(QStringLiteral("GIBTESNICHT konnte nicht gezeigt werden")))
      << unknown.errors.toStdString();
  EXPECT_TRUE(unknown.errors.contains(QStringLiteral("unbekannter Dialog"))) << unknown.errors.toStdString();
}

}  // namespace
}  // namespace orbilo::testing
