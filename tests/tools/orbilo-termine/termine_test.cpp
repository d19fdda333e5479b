// orbilo-termine as a user runs it: a process over a small appointment file
// that this test keeps open for writing, as the planner would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <functional>

#include "records/appointments/settings_records.h"
#include "tests/printing/layout/print_fixture.h"
#include "tests/store/engine/raw_index.h"
#include "tests/support/run_program.h"
#include "tests/support/sandbox.h"

namespace orbilo::termine {
namespace {

// One finished run. In the tests below 0 means success, 1 stands for nothing found, nothing
// imported or a bad date or time, and 2 for wrong usage, an unknown object or a file that can't be
// used.
struct Ran {
  int code = -1;
  QString out, err;
};

// Fills the stores once per test through the writer's handle, which stays open while run() starts
// the program as a second process on the same files. Tests that damage a store close that handle
// themselves and set appointmentFile to 0.
class Termine : public printing::testing::PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // Hourly rows from 08.00 on: row 1 is 08.00, row 2 is 09.00 and row 3 is 10.00. Row 0 has no
    // time and is printed as "Thema". The expected outputs of the later tests follow from this
    // division.
    appointments::makeTimeDivisionRecord(work, {"1.00", "08.00", "11.00"});
    ASSERT_EQ(appointments::writeOrAdd(access, appointmentFile, work, probe), 1);
    putName(851, "Dr. Berger");
    putName(852, "Raum 2");
    put("29.12.1994", 851, 0, "Inventur");
    put("29.12.1994", 851, 1, "Zahnarzt Müller");
    put("29.12.1994", 852, 2, "OP");
    // 29.12.1994 is a Thursday inside the two years of this series, so the series adds a 10.00 row
    // to that day without a record of its own for the date.
    putFixed({856, 0x08, "19940101", "19951231", 1, 3, 3}, "Teamsitzung");  // Thursdays 10.00
    putBirthday("Anna Adler", "29.12.1960");
  }

  // Runs the program to its end, for at most 60 seconds, and only then reads both streams, which
  // QProcess has buffered meanwhile. The arguments go over as a list without a shell, so "Dr.
  // Berger" stays one argument.
  Ran run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORBILO_TERMINE), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  QString file() { return QString::fromStdString(appointmentBase) + QStringLiteral(".dt"); }
  // The base name without extension, unlike file(). Tests that need the address data file itself
  // append ".dt".
  QString addresses() { return QString::fromStdString(addressBase); }
};

TEST_F(Termine, TagGivesThePlannersRowsForOneObjectAsTabSeparatedLines) {
  // The exact comparison fixes the order as well: the theme, then the birthday with an empty first
  // column, then the timed rows. The free 09.00 row gives no line, and "OP" at 09.00 belongs to
  // Raum 2 and must not show up. The birthday of 1960 is found on this day of 1994 in the address
  // file given with --adressen.
  const Ran r =
      run({"tag", file(), "29.12.1994", "--objekt", "Dr. Berger", "--tsv", "--adressen", addresses()});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("Thema\t2\tInventur\n"
                                  "\t3\tAnna Adler\n"
                                  "08.00\t160\tZahnarzt Müller\n"
                                  "10.00\t7\tTeamsitzung\n"));
}

// A record that holds an escape sequence (an old import, another program)
// reaches the terminal as a visible stand-in, never as the sequence.
TEST_F(Termine, TagNeverPrintsAControlCharacterOfTheFile) {
  // Three control characters (ESC, BEL, ESC) must come out as three U+FFFD, while the printable
  // rest of the sequences stays as text. The tab becomes a blank, since within --tsv it would
  // otherwise begin a new column.
  put("30.12.1994", 851, 1, "Neu\x1b]0;gekapert\x07\x1b[2J\tJahr");
  putName(853, "Labor\x1b[31m");
  // Both output forms are run, the readable one and --tsv, so that neither can print the text
  // unfiltered.
  for (const QStringList& args : {QStringList{"tag", file(), "30.12.1994"},
                                  QStringList{"tag", file(), "30.12.1994", "--objekt", "851", "--tsv"}}) {
    const Ran r = run(args);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Neu\uFFFD]0;gekapert\uFFFD\uFFFD[2J Jahr")))
        << r.out.toStdString();
    // Line feed and tab are allowed because the program writes them itself, to end lines and to
    // part the --tsv columns.
    for (const QChar c : r.out)
      EXPECT_TRUE(c.unicode() >= 0x20 || c == u'\n' || c == u'\t') << args.join(' ').toStdString();
  }
  // Object names are filtered like appointment texts. The name stands in the heading that a run
  // without --objekt prints for an object, here one to which this test gave no appointment.
  EXPECT_TRUE(run({"tag", file(), "30.12.1994"}).out.contains(QStringLiteral("Labor\uFFFD[31m, 30.12.1994")));
}

TEST_F(Termine, TagForAllObjectsNamesEachAndSaysWhenNothingIsThere) {
  const Ran all = run({"tag", file(), "29.12.1994"});
  EXPECT_EQ(all.code, 0);
  EXPECT_TRUE(all.out.contains(QStringLiteral("Dr. Berger, 29.12.1994\n")));
  // Row 2 of the division is 09.00. The readable form indents a row by two blanks under its
  // object's heading.
  EXPECT_TRUE(all.out.contains(QStringLiteral("Raum 2, 29.12.1994\n  09.00  OP\n")));
  // 28.12.1994 is a Wednesday, so the Thursday series doesn't fall on it either and the day is
  // really empty.
  const Ran empty = run({"tag", file(), "28.12.1994", "--objekt", "852"});
  EXPECT_EQ(empty.code, 1) << "nothing found";
}

TEST_F(Termine, BadDatesObjectsOptionsAndFilesGiveTheirCodesAndGermanMessages) {
  // Values that are no date or time, or a range that ends before it begins, give 1; usage errors,
  // unknown objects and unusable files give 2. The --jetzt cases pin the form of the time: 24.00
  // is past the last hour, " 9.00" lacks its leading zero and "09:00" has the wrong separator. The
  // last two cases hand an appointment file to commands that want addresses.
  const struct {
    QStringList args;
    int code;
    const char* message;
  } cases[] = {
      {{"tag", "FILE", "31.13.1994"}, 1, "Datum ungültig: 31.13.1994"},
      {{"tag", "FILE", "29.12.1994", "--objekt", "Niemand"}, 2, "Terminobjekt \"Niemand\" gibt es in"},
      {{"tag", "FILE", "--tsv"}, 2, "--tsv braucht ein Terminobjekt"},
      {{"tag", "FILE", "--frei"}, 2, "unbekannte Option --frei für tag"},
      {{"alarme", "FILE", "--jetzt", "29.12.1994 25.00"}, 1, "Zeitpunkt ungültig"},
      {{"alarme", "FILE", "--jetzt", "29.12.1994 24.00"}, 1, "Zeitpunkt ungültig"},
      {{"alarme", "FILE", "--jetzt", "29.12.1994  9.00"}, 1, "Zeitpunkt ungültig"},
      {{"alarme", "FILE", "--jetzt", "29.12.1994 09:00"}, 1, "Zeitpunkt ungültig"},
      {{"tag", "/nirgends/fehlt.dt"}, 2, "/nirgends/fehlt.dt gibt es nicht"},
      {{"wasanderes"}, 2, "unbekannter Befehl wasanderes"},
      {{"drucken", "FILE", "--von", "02.01.1995", "--bis", "01.01.1995", "-o", "x.pdf"}, 1, "Datum ungültig"},
      {{"export-ics", "FILE", "--von", "02.01.1995", "--bis", "01.01.1995"}, 1, "--bis liegt vor --von"},
      {{"export-ics", "FILE", "--von", "32.01.1995"}, 1, "Datum ungültig: 32.01.1995"},
      {{"export-ics", "FILE", "--objekt", "Niemand"}, 2, "Terminobjekt \"Niemand\" gibt es in"},
      {{"export-adressen", "ADDRESSES"}, 2, "export-adressen braucht -o DATEI"},
      {{"export-adressen", "ADDRESSES", "--form", "brief", "-o", "x.txt"},
       2,
       "--form erwartet word, csv oder eigen"},
      {{"export-adressen", "ADDRESSES", "-o", "x.txt"}, 2, "keine eigene Form der Steuerdatei gespeichert"},
      {{"export-adressen", "/nirgends/adressen", "--form", "csv", "-o", "x.txt"}, 2, "als Adressdatei lesen"},
      {{"export-vcf", "FILE"}, 2, "ist keine Adressdatei"},
      {{"export-adressen", "FILE", "--form", "csv", "-o", "x.txt"}, 2, "ist keine Adressdatei"},
  };
  for (const auto& c : cases) {
    QStringList args = c.args;
    // FILE and ADDRESSES are placeholders, since the store paths are known only at run time. They
    // are replaced in the copy, and the table keeps its text.
    args.replaceInStrings(QStringLiteral("FILE"), file());
    args.replaceInStrings(QStringLiteral("ADDRESSES"), addresses());
    const Ran r = run(args);
    EXPECT_EQ(r.code, c.code) << args.join(' ').toStdString();
    // Only a part of the message is compared, because some messages go on with a path that differs
    // from run to run.
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << args.join(' ').toStdString() << "\n"
                                                              << r.err.toStdString();
  }
}

TEST_F(Termine, AlarmeWithoutAlarmsFindsNothingAndItsTestSaysNo) {
  // Finding no alarm is told by exit code 1 alone, with nothing on standard output.
  const Ran fill = run({"alarme", file(), "--jetzt", "29.12.1994 09.00"});
  EXPECT_EQ(fill.code, 1);
  EXPECT_EQ(fill.out, QString());
  // With --pruefen the answer is the printed number, so "no alarm" is a successful run: 0 on
  // standard output and exit code 0.
  const Ran test = run({"alarme", file(), "--pruefen", "--jetzt", "29.12.1994 09.00"});
  EXPECT_EQ(test.code, 0);
  EXPECT_EQ(test.out, QStringLiteral("0\n"));
}

TEST_F(Termine, ReadingNeverChangesTheFileThePlannerHoldsOpen) {
  QFile f(file());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Taken while the writer's handle is still open, so the comparison below covers the state the
  // commands really read beside a writer.
  const QByteArray before = f.readAll();
  f.close();
  // Only the file's bytes are judged here, not what the commands print.
  (void)run({"tag", file(), "29.12.1994"});
  (void)run({"alarme", file(), "--jetzt", "29.12.1994 09.00"});
  (void)run({"alarme", file(), "--nachholen", "--ab", "19941201", "--jetzt", "29.12.1994 09.00"});
  (void)run({"export-ics", file()});
  // Opening the file again starts at its beginning; without that readAll() would have nothing to
  // return.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

TEST_F(Termine, DruckenWritesThePlannersPagesIntoAPdf) {
  // pdfinfo counts the pages independently of the program's own report. Without it there is
  // nothing to compare with, so the test is skipped.
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo fehlt";
  const QString pdf = QString::fromStdString((orbilo::testing::freshDirectory("pdf") / "woche.pdf").string());
  const Ran r = run(
      {"drucken", file(), "--von", "29.12.1994", "--bis", "05.01.1995", "--faltblatt", "--alle", "-o", pdf});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, pdf + QStringLiteral(": 2 Seiten\n"));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  info.waitForFinished(30000);
  // pdfinfo pads the number with a varying count of blanks, hence \s+. The line end after the 2
  // keeps 20 or 21 pages from matching.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                  .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
}

TEST_F(Termine, ExportIcsWritesOneObjectsDaysAsICalendar) {
  const Ran out =
      run({"export-ics", file(), "--objekt", "Dr. Berger", "--von", "29.12.1994", "--bis", "29.12.1994"});
  ASSERT_EQ(out.code, 0) << out.err.toStdString();
  // Each expected line ends in CR LF, as iCalendar demands. "Inventur" stands in row 0 without a
  // time and becomes a whole-day date, "Zahnarzt Müller" in row 1 starts at 08.00 Berlin time. The
  // series stays one event with a weekly rule: its last day, 31.12.1995, ends at 23:59:59 in
  // Berlin, which in winter is 22:59:59 UTC, hence T225959Z.
  for (const char* line : {"X-WR-CALNAME:Dr. Berger\r\n", "SUMMARY:Zahnarzt Müller\r\n",
                           "DTSTART;TZID=Europe/Berlin:19941229T080000\r\n", "SUMMARY:Inventur\r\n",
                           "DTSTART;VALUE=DATE:19941229\r\n", "SUMMARY:Teamsitzung\r\n",
                           "RRULE:FREQ=WEEKLY;UNTIL=19951231T225959Z;BYDAY=TH\r\n"})
    EXPECT_TRUE(out.out.contains(QString::fromUtf8(line))) << line << "\n" << out.out.toStdString();
  EXPECT_FALSE(out.out.contains(QStringLiteral("SUMMARY:OP"))) << "another object's";

  const QString ics =
      QString::fromStdString((orbilo::testing::freshDirectory("ics") / "termine.ics").string());
  const Ran saved = run({"export-ics", file(), "-o", ics});
  ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
  // Without --objekt and a range the whole file is exported: Inventur, Zahnarzt Müller, OP and the
  // Teamsitzung series, which counts once. The birthday comes from the address file and isn't
  // among the four.
  EXPECT_EQ(saved.out, ics + QStringLiteral(": 4 Termine\n"));
  QFile f(ics);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("BEGIN:VCALENDAR\r\n"));
  // The range lies years before the first record and before the series begins in 1994, so nothing
  // is exported.
  EXPECT_EQ(run({"export-ics", file(), "--von", "01.01.1990", "--bis", "02.01.1990"}).code, 1)
      << "nothing in those days";
}

// A read that fails part-way is an error, never the end of the file: every
// command that reads the file gives exit 2, names it and prints nothing, and
// drucken and export-ics leave no file. The damage lies where the probe at open does not
// look: the records named by a middle leaf of index 0 lie past the file.
TEST_F(Termine, AReadThatFailsIsAnErrorNamingTheFileAndLeavesNothing) {
  // Three rows on each of 30 days give 90 records, enough to spread index 0 over more than two
  // leaves. The two digits of the day are built separately so that day 2 becomes "02".
  for (int d = 2; d <= 31; ++d)
    for (int row = 1; row <= 3; ++row)
      put((std::to_string(d / 10) + std::to_string(d % 10) + ".01.1995").c_str(), 851, row, "Termin");
  // The engine has to let go of the store before its index is changed on disk, or it could still
  // write its own pages over the damage. The zero marks the handle as closed.
  ASSERT_EQ(engine.btClose(appointmentFile), 1);
  appointmentFile = 0;
  store::testing::RawIndex ix(appointmentBase + ".nx0");
  const std::vector<std::uint32_t> leaves = ix.leaves();
  ASSERT_GT(leaves.size(), 2u);
  // With at least three leaves this one is neither the first nor the last: three leaves give index
  // 1.
  const std::uint32_t middle = leaves[leaves.size() / 2];
  const store::testing::RawPage page = ix.page(middle);
  // An item is the key plus six bytes, and its last three bytes hold the record number. With a key
  // of 7 bytes an item has 13, so the number of item 1 begins at 4 + 13 + 10 = 27 from the start
  // of the page.
  const std::size_t item = static_cast<std::size_t>(ix.keyLength()) + 6;
  for (std::size_t i = 0; i < page.items.size(); ++i)
    store::testing::putBe24(ix.bytes, ix.pageAt(middle) + 4 + i * item + item - 3, 0xFFFFF0);
  store::testing::writeFile(appointmentBase + ".nx0", ix.bytes);
  // The key begins with the date as YYYYMMDD. Taking the day from the damaged leaf itself, for
  // example "19950116" as 16.01.1995, makes sure that the commands for a single day run into the
  // damage.
  const std::string sort(page.items.front().key.begin(), page.items.front().key.begin() + 8);
  ASSERT_EQ(sort.substr(0, 6), "199501") << "a day of the appointments above";
  const QString day =
      QString::fromStdString(sort.substr(6, 2) + "." + sort.substr(4, 2) + "." + sort.substr(0, 4));
  const QString pdf = QString::fromStdString((orbilo::testing::freshDirectory("pdf") / "tag.pdf").string());
  const QString ics = QString::fromStdString((orbilo::testing::freshDirectory("ics") / "alle.ics").string());
  // One day of one object, the whole file, a printed list and the catching up of alarms: different
  // ways of reading that all pass through the damaged leaf.
  const std::vector<QStringList> commands{
      {"tag", file(), day, "--objekt", "851"},
      {"export-ics", file(), "-o", ics},
      {"drucken", file(), "--von", day, "--bis", day, "--liste", "-o", pdf},
      {"alarme", file(), "--nachholen", "--ab", "19950101"},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Ran r = run(args);
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral(" ließ sich nicht vollständig lesen"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(file())) << r.err.toStdString();
    // Good records come before the damaged ones, so a command that printed while it read would
    // show up here with part of its output.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
  }
  EXPECT_FALSE(QFile::exists(pdf)) << "a PDF with a page missing";
  EXPECT_FALSE(QFile::exists(ics)) << "a calendar with events missing";
  // The test run's stores are checked afterwards: the damaged one goes.
  for (const char* ext : {".dt", ".nx0", ".nx1"}) std::filesystem::remove(appointmentBase + ext);
}

// Whether the process has `path` open (one of its descriptors names it).
bool hasOpen(qint64 pid, const std::filesystem::path& path) {
  // The error code keeps a process that has ended from throwing: its /proc directory is gone and
  // the loop has nothing to visit. A descriptor closed between listing and reading gives an empty
  // path, which matches nothing.
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
    if (std::filesystem::read_symlink(fd.path(), ec) == path) return true;
  return false;
}

// The data file is cut short while orbilo-termine has it open and knows its
// length: the day's records lie in what is left of the new last memory
// page, where the system gives zeros instead of a fault. That is a failed
// read, told as the other ones, not an empty day. The cut comes while the
// command waits for the address file, which this test holds in the middle
// of a change.
TEST_F(Termine, AFileCutShortWhileItIsReadIsAnErrorNamingTheFile) {
  constexpr std::uintmax_t kPage = 4096;
  constexpr std::uintmax_t kRecord = 196;
  const std::filesystem::path data = appointmentBase + ".dt";
  int filler = 0;
  // Gives a new day or row on each call, without repeating a pair: the day runs from 1 to 28, then
  // the month from 2 to 11, then the row. Filler 0 is 01.02.1995 in row 1, filler 28 is
  // 01.03.1995, and filler 280 is 01.02.1995 again but in row 2. January is never touched, so the
  // three records of 05.01.1995 stay the only ones of their day here.
  const auto putFiller = [&] {
    const int d = 1 + filler % 28;
    const int month = 2 + filler / 28 % 10;
    const std::string day =
        (d < 10 ? "0" : "") + std::to_string(d) + (month < 10 ? ".0" : ".") + std::to_string(month) + ".1995";
    put(day.c_str(), 852, 1 + filler / 280, "Füllung");
    ++filler;
  };
  // The day's three records start inside a page and end before its end.
  for (;;) {
    // The three records take 588 bytes, so 3508 is the last offset in a page at which they still
    // fit. Offset 0 won't do: the cut would then fall on a page border, leave nothing of the page,
    // and reading there would fault instead of giving zeros.
    const std::uintmax_t inPage = std::filesystem::file_size(data) % kPage;
    if (inPage != 0 && inPage + 3 * kRecord <= kPage) break;
    putFiller();
  }
  // The file is later cut back to this length, exactly before the three records. The filler added
  // after them puts the length the program has learned at least three pages further on.
  const std::uintmax_t cut = std::filesystem::file_size(data);
  for (int row = 1; row <= 3; ++row) put("05.01.1995", 851, row, "Termin");
  while (std::filesystem::file_size(data) < cut + 3 * kPage) putFiller();

  addresses::AddressRecord pending;
  ASSERT_TRUE(pending.set(addresses::AddressRecord::kName, "Neu"));
  // The added address isn't synced, which leaves the address file in the middle of a change and
  // holds the program at that point until btSync below.
  ASSERT_EQ(engine.btAdd(addressFile, pending.data()), 1) << "not flushed: readers wait for it";
  QProcess p;
  p.start(QStringLiteral(ORBILO_TERMINE),
          {"tag", file(), "05.01.1995", "--objekt", "851", "--adressen", addresses()});
  ASSERT_TRUE(p.waitForStarted(10000));
  // The links under /proc name the resolved path, so a symbolic link in the test directory's path
  // would keep the comparison from ever matching.
  const std::filesystem::path addressData = std::filesystem::canonical(addressBase + ".dt");
  bool waiting = false;
  // Looks about once a millisecond, for some ten seconds at most, and stops early if the program
  // ends. A fixed delay could cut the file before it has been opened.
  for (int i = 0; i < 10000 && !waiting && p.state() == QProcess::Running; ++i) {
    waiting = hasOpen(p.processId(), addressData);
    if (!waiting) QThread::msleep(1);
  }
  ASSERT_TRUE(waiting) << "orbilo-termine reached the address file";
  // The cut must come before the sync. The other way round the program could go on and read the
  // day's records while they are still there.
  std::filesystem::resize_file(data, cut);
  ASSERT_EQ(engine.btSync(addressFile), 1);
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral(" ließ sich nicht vollständig lesen"))) << err.toStdString();
  EXPECT_TRUE(err.contains(file())) << err.toStdString();
  EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
  // The test run's stores are checked afterwards: the damaged one goes.
  ASSERT_EQ(engine.btClose(appointmentFile), 1);
  appointmentFile = 0;
  for (const char* ext : {".dt", ".nx0", ".nx1"}) std::filesystem::remove(appointmentBase + ext);
}

// Looks at the entry itself and not at what a link points to, so a replaced symbolic link is
// noticed. The struct starts zeroed: for a target that doesn't exist, such as fehlt/x.out, the
// states before and after the run compare equal.
struct stat lstatOf(const QString& path) {
  struct stat st {};
  (void)::lstat(path.toLocal8Bit().constData(), &st);
  return st;
}

// Every command that writes -o: what stands at the target decides. Run as
// root (as in CI), a device node or a FIFO that were not refused would
// really be replaced, so the nodes are made here.
TEST_F(Termine, MinusOReplacesOnlyARegularFileAndNeverAFileTheCommandReads) {
  const struct {
    const char* command;
    QStringList args;  // before -o; FILE and ADDRESSES replaced
    QString store;     // the store the command reads
  } commands[] = {
      {"drucken", {"FILE", "--von", "29.12.1994", "--bis", "29.12.1994"}, file()},
      {"export-ics", {"FILE"}, file()},
      {"export-vcf", {"ADDRESSES"}, addresses() + QStringLiteral(".dt")},
      {"export-adressen", {"ADDRESSES", "--form", "word"}, addresses() + QStringLiteral(".dt")},
  };
  // Each of these targets is tried with each command. make prepares the target and returns 0, or
  // something else with errno set; refusal is the part of the message expected when the command
  // must not write there.
  const struct {
    const char* name;  // STORE: the read store's .dt, STOREIDX: its index, upper case
    std::function<int(const QString&)> make;
    const char* refusal;  // nullptr: written, mode 0644
  } targets[] = {
      {"neu.out", [](const QString&) { return 0; }, nullptr},
      {"alt.out", [](const QString& p) { return QFile(p).open(QIODevice::WriteOnly) ? 0 : -1; }, nullptr},
      {"STORE", [](const QString&) { return 0; }, "lässt sich nicht schreiben: Die Datei gehört zu"},
      {"STOREIDX", [](const QString&) { return 0; }, "lässt sich nicht schreiben: Die Datei gehört zu"},
      {"fifo", [](const QString& p) { return ::mkfifo(p.toLocal8Bit().constData(), 0644); }, "(FIFO)"},
      {"link", [](const QString& p) { return QFile::link(QStringLiteral("/etc/hostname"), p) ? 0 : -1; },
       "symbolische Verknüpfung"},
      {"null",
       [](const QString& p) { return ::mknod(p.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 3)); },
       "Gerätedatei"},
      {"fehlt/x.out", [](const QString&) { return 0; }, "Das Verzeichnis gibt es nicht"},
  };
  // The program inherits this mask. With 022 a file made with 0666 gets 0644, so the mode checked
  // below doesn't depend on the caller's own mask.
  const mode_t umaskBefore = ::umask(022);
  for (const auto& c : commands) {
    for (const auto& t : targets) {
      const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("ziel").string());
      QString target = dir + QLatin1Char('/') + QString::fromUtf8(t.name);
      QString store = c.store;
      if (QString::fromUtf8(t.name) == QStringLiteral("STORE")) target = store;
      if (QString::fromUtf8(t.name) == QStringLiteral("STOREIDX")) {
        // Turns /x/termine.dt into /x/TERMINE.NX0: the extension is cut off and just the file name
        // is put in upper case, since the directory must still be found. The index has to be
        // recognised as part of the store although its name is written differently.
        store.chop(3);
        target = store.left(store.lastIndexOf(QLatin1Char('/')) + 1) +
                 store.mid(store.lastIndexOf(QLatin1Char('/')) + 1).toUpper() + QStringLiteral(".NX0");
      }
      if (t.make(target) != 0) {
        if (errno == EPERM) continue;  // mknod needs root
        ADD_FAILURE() << t.name << " cannot be made here";
        continue;
      }
      const QString label = QString::fromUtf8(c.command) + QLatin1Char(' ') + QString::fromUtf8(t.name);
      QFile read(c.store);
      // The store is compared after written and refused runs alike; a successful export must not
      // touch what it reads either.
      ASSERT_TRUE(read.open(QIODevice::ReadOnly));
      const QByteArray before = read.readAll();
      read.close();
      const struct stat old = lstatOf(target);
      QStringList args{QString::fromUtf8(c.command)};
      // The loop variable is a copy because replace() changes the string in place, and the table
      // is used again for the next target.
      for (QString a : c.args)
        args << a.replace(QStringLiteral("FILE"), file()).replace(QStringLiteral("ADDRESSES"), addresses());
      const Ran r = run(args << QStringLiteral("-o") << target);
      if (!t.refusal) {
        EXPECT_EQ(r.code, 0) << label.toStdString() << "\n" << r.err.toStdString();
        // The mask drops the bits for the file type. A temporary file that kept narrower rights,
        // such as 0600, when it took its final name would fail here.
        EXPECT_EQ(lstatOf(target).st_mode & 07777, 0644u) << label.toStdString();
      } else {
        EXPECT_EQ(r.code, 2) << label.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(t.refusal))) << label.toStdString() << "\n"
                                                                  << r.err.toStdString();
        const struct stat now = lstatOf(target);
        // Putting a new file in place by renaming would give the name another inode, even if kind
        // and rights were the same.
        EXPECT_TRUE(now.st_ino == old.st_ino && now.st_mode == old.st_mode)
            << label.toStdString() << ": replaced";
      }
      ASSERT_TRUE(read.open(QIODevice::ReadOnly));
      EXPECT_EQ(read.readAll(), before) << label.toStdString();
      read.close();
      // Names that begin with a dot are listed only with QDir::Hidden. The check holds for refused
      // runs too: they must not leave a temporary file beside the target.
      EXPECT_EQ(QDir(dir).entryList({QStringLiteral(".orbilo-*")}, QDir::Files | QDir::Hidden | QDir::System),
                QStringList())
          << label.toStdString() << ": temporary file left";
    }
  }
  ::umask(umaskBefore);
}

// A stop while the PDF is written takes its hidden temporary file along.
TEST_F(Termine, DruckenStoppedBySignalLeavesNothingBehind) {
  for (const int signal : {SIGTERM, SIGINT}) {
    const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("stop").string());
    QProcess p;
    // A span of 41 years keeps the job busy long enough for the signal to reach it while it is
    // still writing.
    p.start(QStringLiteral(ORBILO_TERMINE), {"drucken", file(), "--von", "01.01.1990", "--bis", "31.12.2030",
                                             "--alle", "-o", dir + QStringLiteral("/lang.pdf")});
    ASSERT_TRUE(p.waitForStarted());
    bool pending = false;
    // Waits up to 30 seconds for the hidden temporary file, the sign that writing has begun. A
    // signal sent earlier would find nothing to clean up and prove nothing.
    for (int i = 0; i < 3000 && !pending && p.state() == QProcess::Running; ++i) {
      pending = !QDir(dir).entryList({QStringLiteral(".orbilo-*")}, QDir::Files | QDir::Hidden).isEmpty();
      if (!pending) QThread::msleep(10);
    }
    ASSERT_TRUE(pending) << "the job never started writing";
    QThread::msleep(200);  // well into the pages
    ::kill(static_cast<pid_t>(p.processId()), signal);
    ASSERT_TRUE(p.waitForFinished(30000));
    // QProcess reports CrashExit when a signal ended the process. The program therefore has to
    // clean up and still die by the signal; leaving through an ordinary exit code would fail here.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ends by the signal, as before";
    // Takes in visible entries as well, so an unfinished lang.pdf under its final name would be
    // found too.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList())
        << signal;
  }
}

// A full directory of the output (a small file system of the test's own)
// is named as what it is, not as the printing system's TMP directory.
TEST_F(Termine, AFullTargetDirectoryIsToldAsSuchAndKeepsNothing) {
  const QString dir = QString::fromStdString(orbilo::testing::freshDirectory("voll").string());
  QProcess mount;
  // 64 KB are far too little for two years of pages, so the disk is full while the PDF is being
  // written. Mounting needs root; where it fails the test is skipped.
  mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", dir});
  if (!mount.waitForFinished(20000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
    GTEST_SKIP() << "kein kleines Dateisystem einzuhängen (mount tmpfs braucht root): "
                 << mount.readAllStandardError().toStdString();
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"drucken", file(), "--von", "01.01.1994", "--bis", "31.12.1995", "--alle", "-o", dir + "/jahr.pdf"},
       "Im Verzeichnis der PDF-Datei ist kein Platz mehr"},
  };
  for (const auto& c : cases) {
    const Ran r = run(c.args);
    // The checks in this loop are EXPECT and not ASSERT, so that a failure doesn't leave the
    // function before umount has run.
    EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("TMP"))) << r.err.toStdString();
    // Checked while the small file system is still mounted; after umount the directory underneath
    // would be listed instead, and that is empty anyway.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  }
  QProcess::execute(QStringLiteral("umount"), {dir});
}

// The import writes, so the test gives up its own writer's handle first.
class TermineImport : public Termine {
 protected:
  void SetUp() override {
    Termine::SetUp();
    // A second writer is refused, as the last test shows, so every import here would fail while
    // the fixture's own handle is open.
    access.recClose(appointmentFile);
    appointmentFile = 0;
  }
  static QString fixture(const char* name) {
    return QString::fromStdString(
        (orbilo::testing::sourceDir() / "tests/appointments/ical/fixtures" / name).string());
  }
  // The file is closed, and with that written out, when f goes out of scope on return, before a
  // program can read it. ASSERT can't be used in a function that returns a value, hence EXPECT.
  QString written(const char* name, const QByteArray& content) {
    QString path = QString::fromStdString((orbilo::testing::freshDirectory("ics") / name).string());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  QByteArray bytes() {
    QFile f(file());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
};

TEST_F(TermineImport, ImportIcsWritesTheEventsPrintsTheReportAndFindsThemThereTheNextTime) {
  const Ran first = run({"import-ics", file(), fixture("floating.ics"), "--objekt", "Raum 2"});
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  // One event of an hour takes two records. The object is chosen by its name here and read back
  // below by its number, 852, which shows that the import went to the right one.
  EXPECT_EQ(first.out,
            QStringLiteral("1 importiert, 0 angepasst, 0 übersprungen (2 Datensätze geschrieben).\n"
                           "importiert: „Zahnarzt Müller“ 05.01.1995 09.00–10.00\n"));
  const Ran rows = run({"tag", file(), "05.01.1995", "--objekt", "852", "--tsv"});
  EXPECT_TRUE(rows.out.contains(QStringLiteral("09.00\t")) &&
              rows.out.contains(QStringLiteral("Zahnarzt Müller")))
      << rows.out.toStdString();
  // The same file again must not double the appointment: the event is recognised as already there,
  // and an import that adds nothing gives 1.
  const Ran again = run({"import-ics", file(), fixture("floating.ics"), "--objekt", "Raum 2"});
  EXPECT_EQ(again.code, 1) << "nothing new";
  EXPECT_TRUE(again.out.contains(QStringLiteral("schon vorhanden"))) << again.out.toStdString();
}

TEST_F(TermineImport, ImportIcsExitCodesAndGermanMessages) {
  const QString notIcs = written("brief.ics", "Sehr geehrte Damen und Herren,\n");
  // The third line ends an event that never began. The message is expected to name this line by
  // its number.
  const QString damaged = written("kaputt.ics", "BEGIN:VCALENDAR\nVERSION:2.0\nEND:VEVENT\nEND:VCALENDAR\n");
  const std::filesystem::path dir = orbilo::testing::freshDirectory("eingaben");
  // Nobody writes to this pipe, so a program that simply opened it for reading would wait forever.
  // The kind of file has to be checked first; the same goes for /dev/zero, which never ends.
  ASSERT_EQ(::mkfifo((dir / "pipe.ics").c_str(), 0600), 0);
  // The event names its object through CATEGORIES, so the runs need no --objekt. It falls on
  // 29.12.1994 at 09.00, where "OP" of Raum 2 already stands, and by default the existing
  // appointment wins.
  const QString occupied = written("op.ics",
                                   "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:op@example.com\n"
                                   "DTSTART:19941229T090000\nDTEND:19941229T100000\nSUMMARY:Andere OP\n"
                                   "CATEGORIES:Raum 2\nEND:VEVENT\nEND:VCALENDAR\n");
  const struct {
    QStringList args;
    int code;
    const char* message;
  } cases[] = {
      {{"import-ics", "FILE"}, 2, "import-ics: DATEI.ics fehlt"},
      {{"import-ics", "FILE", "/nirgends/termine.ics"}, 2, "„/nirgends/termine.ics“ gibt es nicht."},
      {{"import-ics", "FILE", "DIR"}, 2, "ist keine gewöhnliche Datei, sondern ein Verzeichnis."},
      {{"import-ics", "FILE", "FIFO"}, 2, "ist keine gewöhnliche Datei, sondern eine benannte Pipe."},
      {{"import-ics", "FILE", "/dev/zero"}, 2, "„/dev/zero“ ist keine gewöhnliche Datei, sondern ein Gerät."},
      {{"import-ics", "FILE", "NOTICS"}, 2, "Die Datei ist keine iCalendar-Datei"},
      {{"import-ics", "FILE", "DAMAGED"},
       2,
       "Zeile 3: END:VEVENT ohne BEGIN:VEVENT; die Datei ist beschädigt."},
      {{"import-ics", "FILE", "FLOATING", "--objekt", "Niemand"}, 2, "Terminobjekt \"Niemand\" gibt es in"},
      {{"import-ics", "FILE", "FLOATING", "--von", "31.02.x"}, 1, "Datum ungültig: 31.02.x"},
      {{"import-ics", "/nirgends/fehlt.dt", "FLOATING"}, 2, "/nirgends/fehlt.dt gibt es nicht"},
      {{"import-ics", "FILE", "OCCUPIED"}, 1, ""},
  };
  for (const auto& c : cases) {
    QStringList args = c.args;
    args.replaceInStrings(QStringLiteral("FILE"), file());
    args.replaceInStrings(QStringLiteral("NOTICS"), notIcs);
    args.replaceInStrings(QStringLiteral("DAMAGED"), damaged);
    args.replaceInStrings(QStringLiteral("DIR"), QString::fromStdString(dir.string()));
    args.replaceInStrings(QStringLiteral("FIFO"), QString::fromStdString((dir / "pipe.ics").string()));
    args.replaceInStrings(QStringLiteral("FLOATING"), fixture("floating.ics"));
    args.replaceInStrings(QStringLiteral("OCCUPIED"), occupied);
    const QByteArray before = bytes();
    const Ran r = run(args);
    EXPECT_EQ(r.code, c.code) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << args.join(' ').toStdString() << "\n"
                                                              << r.err.toStdString();
    // Also holds for the occupied slot: an import in which nothing could be placed leaves the data
    // file as it was.
    EXPECT_EQ(bytes(), before) << args.join(' ').toStdString();
    // The program's own message for the damaged file contains "BEGIN:VEVENT" as well, so this word
    // alone proves nothing. Only together with "Encountered" does it point to the library's text.
    EXPECT_FALSE(r.err.contains(QStringLiteral("BEGIN"), Qt::CaseSensitive) &&
                 r.err.contains(QStringLiteral("Encountered")))
        << "libical's own text: " << r.err.toStdString();
  }
  // A file named otherwise than when it was made: an import that is
  // refused, or brings nothing new, leaves every byte of it.
  const std::filesystem::path renamed = orbilo::testing::freshDirectory("umbenannt") / "anders";
  // Copies each file that belongs to the store, recognised by the same name before the extension,
  // so that data and indexes stay together under the new name.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(appointmentBase).parent_path()))
    if (entry.path().stem() == std::filesystem::path(appointmentBase).filename())
      std::filesystem::copy_file(entry.path(), renamed.string() + entry.path().extension().string());
  // Joins the data file and both indexes into one string; a change in any of the three shows in a
  // single comparison.
  const auto storeBytes = [&] {
    std::string all;
    for (const char* ext : {".dt", ".nx0", ".nx1"}) all += orbilo::testing::fileText(renamed.string() + ext);
    return all;
  };
  const std::string original = storeBytes();
  // The good file has to come last, since it is the one that writes; the two refused ones before
  // it are compared with the untouched copy.
  for (const QString& ics : {damaged, notIcs, fixture("floating.ics")}) {
    EXPECT_EQ(run({"import-ics", QString::fromStdString(renamed.string()), ics}).code,
              ics == damaged || ics == notIcs ? 2 : 0);
    if (ics != fixture("floating.ics")) {
      EXPECT_EQ(storeBytes(), original) << ics.toStdString();
    }
  }
  EXPECT_EQ(run({"import-ics", QString::fromStdString(renamed.string()), fixture("floating.ics")}).code, 1);
  // Taken after the import and one repetition. The next repetition brings nothing new either and
  // must leave these bytes as they are.
  const std::string imported = storeBytes();
  EXPECT_EQ(run({"import-ics", QString::fromStdString(renamed.string()), fixture("floating.ics")}).code, 1);
  EXPECT_EQ(storeBytes(), imported) << "nothing new: not opened for writing";
  const Ran kept = run({"import-ics", file(), occupied});
  EXPECT_TRUE(kept.out.contains(QStringLiteral("belegt: 29.12.1994 09.00 „OP“ bleibt")))
      << kept.out.toStdString();
  // Has to follow the run without the option: once the slot is overwritten there is no "OP" left
  // that could be reported as kept.
  const Ran replaced = run({"import-ics", file(), occupied, "--ueberschreiben"});
  EXPECT_EQ(replaced.code, 0) << replaced.err.toStdString();
  EXPECT_TRUE(replaced.out.contains(QStringLiteral("überschrieben: 29.12.1994 09.00 „OP“")))
      << replaced.out.toStdString();
}

// Another writer holds the file: the import is refused before anything is
// read or written and names that process; only the planner itself is
// called the planner (another orbilo-termine, a script, is not).
TEST_F(TermineImport, ImportIcsIsRefusedWhileAnotherProgramHoldsTheFileForWriting) {
  // The same helper runs under two names, since the name of the process decides whether the
  // message speaks of the planner.
  const QString asPlanner =
      QString::fromStdString((orbilo::testing::freshDirectory("bin") / "orbilo").string());
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORBILO_STORE_LOCK_HELPER), asPlanner));
  ASSERT_TRUE(QFile(asPlanner).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
  const struct {
    QString program;
    // Linux keeps at most 15 characters of a process name, and "store_lock_help" has exactly that
    // many.
    const char* named;  // the holder as the message names it
    const char* advice;
  } holders[] = {
      {QStringLiteral(ORBILO_STORE_LOCK_HELPER), "store_lock_help",
       "Versuchen Sie es erneut, wenn es die Datei"},
      {asPlanner, "orbilo", ", im Planer. Importieren Sie dort"},
  };
  for (const auto& h : holders) {
    QProcess writer;
    writer.start(h.program, {QStringLiteral("hold"), QString::fromStdString(appointmentBase)});
    // The helper prints "ready" once it holds the store. Without waiting for it the import could
    // be first and succeed.
    ASSERT_TRUE(writer.waitForReadyRead(30000));
    ASSERT_EQ(writer.readLine(), QByteArray("ready\n"));
    const QByteArray before = bytes();
    const Ran r = run({"import-ics", file(), fixture("floating.ics")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("ist gerade in einem anderen Programm zum Schreiben geöffnet (Prozess %1, %2)")
            .arg(writer.processId())
            .arg(QString::fromUtf8(h.named))))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(h.advice))) << r.err.toStdString();
    if (QString::fromUtf8(h.named) != QStringLiteral("orbilo")) {
      EXPECT_FALSE(r.err.contains(QStringLiteral("Planer"))) << r.err.toStdString();
    }
    EXPECT_EQ(r.out, QString());
    // The end of its input tells the helper to stop. Waiting for its end makes sure that the store
    // is free before the next holder starts.
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(bytes(), before);
  }
  // Code 0 says more than that the store is free again: had one of the refused runs written the
  // event after all, it would already be there and the result would be 1.
  EXPECT_EQ(run({"import-ics", file(), fixture("floating.ics")}).code, 0) << "once the writer is gone";
}

}  // namespace
}  // namespace orbilo::termine
