/*
 * Checks Profile, which reads and writes entries of an INI file, both by the values it returns and
 * by the text it leaves on disk. Tests that touch files begin in a fresh directory, so no earlier
 * entry can satisfy them. Reading the raw file through contents keeps the checks on layout
 * independent of Profile's own parsing.
 */
#include "platform/qt/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "tests/support/sandbox.h"

namespace orbilo::platform {
namespace {

// Only the directory is new; win.ini itself does not exist until a test or Profile creates it.
QString freshPath() {
  return QString::fromStdString((orbilo::testing::freshDirectory("profile") / "win.ini").string());
}

QString contents(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QString::fromUtf8(f.readAll());
}

TEST(Profile, DefaultPathIsInTheConfigurationDirectory) {
  // With XDG_CONFIG_HOME set to /x, the expected path is /x/orbilo/win.ini.
  EXPECT_EQ(Profile::defaultPath(), QDir::fromNativeSeparators(qEnvironmentVariable("XDG_CONFIG_HOME")) +
                                        QStringLiteral("/orbilo/win.ini"));
}

TEST(Profile, APipeInPlaceOfTheProfileIsRefusedWithoutWaiting) {
  const QString path = freshPath();
  // An ordinary open of a FIFO for reading blocks until a writer appears, so a Profile that did
  // not refuse it would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
  Profile p(path);
  EXPECT_FALSE(p.read(QStringLiteral("windows"), QStringLiteral("device")).has_value());
  EXPECT_FALSE(p.write(QStringLiteral("Extensions"), QStringLiteral("dt"), QStringLiteral("x")));
}

TEST(Profile, WritesAndReadsBackValuesVerbatim) {
  Profile p(freshPath());
  // A missing file reads as "no value", the same as a missing entry.
  EXPECT_FALSE(p.read(QStringLiteral("Extensions"), QStringLiteral("dt")).has_value());
  const QString assoc = QStringLiteral("C:\\ORBILO\\orbilo.exe ^.dt");
  ASSERT_TRUE(p.write(QStringLiteral("Extensions"), QStringLiteral("dt"), assoc));
  ASSERT_TRUE(
      p.write(QStringLiteral("Desktop"), QStringLiteral("Wallpaper"), QStringLiteral("/opt/o b/orbilo.bmp")));
  ASSERT_TRUE(
      p.write(QStringLiteral("windows"), QStringLiteral("device"), QStringLiteral("PDF,pdf,/tmp/x.pdf")));
  EXPECT_EQ(p.readString(QStringLiteral("extensions"), QStringLiteral("DT")), assoc);  // names without case
  EXPECT_EQ(p.readString(QStringLiteral("Desktop"), QStringLiteral("Wallpaper")),
            QStringLiteral("/opt/o b/orbilo.bmp"));
  EXPECT_EQ(p.readString(QStringLiteral("windows"), QStringLiteral("device")),
            QStringLiteral("PDF,pdf,/tmp/x.pdf"));
  EXPECT_EQ(p.readString(QStringLiteral("windows"), QStringLiteral("fehlt"), QStringLiteral("x")),
            QStringLiteral("x"));
  // The file holds single backslashes: values are stored without escaping.
  EXPECT_TRUE(contents(p.path()).contains(QStringLiteral("dt=C:\\ORBILO\\orbilo.exe ^.dt\n")));
}

TEST(Profile, RewritingKeepsOtherEntriesCommentsAndOrder) {
  const QString path = freshPath();
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; von Hand\n[windows]\ndevice=alt,pdf,a.pdf\nload=\n\n[Extensions]\ntxt=notepad.exe ^.txt\n");
  }
  Profile p(path);
  EXPECT_EQ(p.readString(QStringLiteral("windows"), QStringLiteral("device")),
            QStringLiteral("alt,pdf,a.pdf"));
  // A key with nothing after its equals sign is present and empty, which differs from the missing
  // value expected next.
  EXPECT_EQ(p.read(QStringLiteral("windows"), QStringLiteral("load")), QString(""));
  // The text of a comment line must not be taken for a section.
  EXPECT_FALSE(p.read(QStringLiteral("von Hand"), QStringLiteral("x")).has_value());
  // The names match without regard to case, so the existing line is replaced where it stands and
  // the file keeps its own spelling, "[windows]" and "device". The dt entry written next is new
  // and goes at the end of its section.
  ASSERT_TRUE(p.write(QStringLiteral("WINDOWS"), QStringLiteral("Device"), QStringLiteral("neu,pdf,b.pdf")));
  ASSERT_TRUE(p.write(QStringLiteral("Extensions"), QStringLiteral("dt"), QStringLiteral("/o/orbilo ^.dt")));
  EXPECT_EQ(contents(path),
            QStringLiteral("; von Hand\n[windows]\ndevice=neu,pdf,b.pdf\nload=\n\n[Extensions]\n"
                           "txt=notepad.exe ^.txt\ndt=/o/orbilo ^.dt\n"));
}

TEST(Profile, HandWrittenBlanksAroundNamesAndValuesAreIgnored) {
  const QString path = freshPath();
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ Desktop ]\r\n  Wallpaper =  /bilder/wand.bmp  \r\n");
  }
  Profile p(path);
  EXPECT_EQ(p.readString(QStringLiteral("desktop"), QStringLiteral("wallpaper")),
            QStringLiteral("/bilder/wand.bmp"));
  ASSERT_TRUE(
      p.write(QStringLiteral("Desktop"), QStringLiteral("Wallpaper"), QStringLiteral("/o/orbilo.bmp")));
  // The section header keeps its inner blanks, while the rewritten entry loses its indentation and
  // padding. The CRLF line ends come out as plain newlines.
  EXPECT_EQ(contents(path), QStringLiteral("[ Desktop ]\nWallpaper=/o/orbilo.bmp\n"));
}

TEST(Profile, RefusesNamesAndValuesThatWouldForgeEntries) {
  Profile p(freshPath());
  // Written as it is, this would read back as key "Wall" with value "paper=x". The next two would
  // close the section name early and start a second section.
  EXPECT_FALSE(p.write(QStringLiteral("Desktop"), QStringLiteral("Wall=paper"), QStringLiteral("x")));
  EXPECT_FALSE(p.write(QStringLiteral("Desk]top"), QStringLiteral("k"), QStringLiteral("x")));
  EXPECT_FALSE(
      p.write(QStringLiteral("Desktop"), QStringLiteral("Wallpaper"), QStringLiteral("a\n[windows]")));
  // Refusal comes before the file is created.
  EXPECT_FALSE(QFile::exists(p.path()));
}

TEST(Profile, UnwritableLocationFailsWithoutAFile) {
  // The profile's directory would have to be made where a file already is.
  const QString blocker =
      QString::fromStdString(orbilo::testing::freshDirectory("ro").string()) + QStringLiteral("/datei");
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The path runs through the regular file "datei", so the directory cannot be made even by root,
  // whom a read-only directory would not stop.
  Profile p(blocker + QStringLiteral("/orbilo/win.ini"));
  EXPECT_FALSE(p.write(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1")));
  EXPECT_FALSE(p.read(QStringLiteral("a"), QStringLiteral("b")).has_value());
}

}  // namespace
}  // namespace orbilo::platform
