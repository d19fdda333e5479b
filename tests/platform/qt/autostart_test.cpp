// "Beim Anmelden starten": the autostart entry written, valid, and removed.
#include "platform/qt/autostart.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace orbilo::platform {
namespace {

// A missing file also gives an empty text, so a failed write shows up as a missing Exec line.
QString entryText() {
  QFile file(autostartEntryPath());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(Autostart, TheEntryIsWrittenValidAndRemoved) {
  ASSERT_TRUE(autostartEntryPath().endsWith(QStringLiteral("/autostart/de.orbilo.Orbilo.desktop")));
  // Clears any entry left by an earlier run; removing must also succeed when there is none.
  ASSERT_TRUE(setStartAtLogin(false, {}));
  EXPECT_FALSE(isStartedAtLogin());

  const QString program = QStringLiteral("/opt/Mein Orbilo/bin/orbilo");
  ASSERT_TRUE(setStartAtLogin(true, program));
  EXPECT_TRUE(isStartedAtLogin());
  // The path contains a blank, so it has to be quoted, or /opt/Mein would be taken for the
  // program. The line breaks on both sides make sure that the whole line is compared.
  EXPECT_TRUE(entryText().contains(QStringLiteral("\nExec=\"/opt/Mein Orbilo/bin/orbilo\" --no-info-box\n")))
      << entryText().toStdString();
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validator.isEmpty()) {
    ADD_FAILURE() << "desktop-file-validate is missing (package desktop-file-utils)";
  } else {
    QProcess check;
    check.start(validator, {autostartEntryPath()});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
  }

  ASSERT_TRUE(setStartAtLogin(false, program));
  EXPECT_FALSE(isStartedAtLogin());
  EXPECT_FALSE(QFile::exists(autostartEntryPath()));
}

TEST(Autostart, AnEntryTheDesktopSwitchedOffCountsAsOff) {
  ASSERT_TRUE(setStartAtLogin(true, QStringLiteral("/usr/bin/orbilo")));
  QFile file(autostartEntryPath());
  ASSERT_TRUE(file.open(QIODevice::Append));
  // The file still exists afterwards, so checking for its existence alone would wrongly report the
  // entry as on.
  file.write("Hidden=true\n");
  // Closing flushes the line to disk before the entry is read again.
  file.close();
  EXPECT_FALSE(isStartedAtLogin());
  ASSERT_TRUE(setStartAtLogin(false, {}));
}

}  // namespace
}  // namespace orbilo::platform
