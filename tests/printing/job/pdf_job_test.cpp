// Print jobs end to end: pages drawn into a real PDF at 600 dpi and read back
// with poppler's tools (page count, every word inside the page), cancelling,
// the printer choice, and a real print queue of the test's own.
#include "printing/job/pdf_job.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "printing/job/print_queues.h"
#include "printing/job/printer_choice.h"
#include "tests/printing/job/private_cups.h"
#include "tests/printing/layout/print_fixture.h"
#include "tests/support/sandbox.h"

namespace orbilo::printing {
namespace {

using testing::PrintFixture;

// Starts a tool without a shell, so each argument arrives as it stands, and returns what it wrote
// to standard output, read as UTF-8. A tool that can't be started yields an empty string instead
// of an error; the helpers below turn that into -1 pages or no words, which the checks then catch.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Searches the PATH, so that a machine without the poppler tools skips the tests instead of
// failing them.
bool have(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// Returns -1 when pdfinfo prints no page line, for instance for a file it can't read; no expected
// page count can equal that.
int pdfPages(const QString& pdf) {
  const QString info = run(QStringLiteral("pdfinfo"), {pdf});
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The members stand in the order in which words() fills them by position. Y is counted from the
// top of the page downwards, as pdftotext reports it.
struct Word {
  QString text;
  double xMin, yMin, xMax, yMax;
};

// Words and their boxes (points) as pdftotext -bbox finds them, and the page size.
std::vector<Word> words(const QString& pdf, double* pageWidth, double* pageHeight) {
  const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // Only the first page's size is taken, and the words of all pages are measured against it.
  // Without a match the two outputs keep what the caller put in, hence the zeros there.
  const auto page =
      QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"")).match(html);
  if (page.hasMatch()) {
    *pageWidth = page.captured(1).toDouble();
    *pageHeight = page.captured(2).toDouble();
  }
  std::vector<Word> out;
  // The minus sign in the number groups matters: a word that sticks out at the left or top has a
  // negative coordinate and must still be found, or the bounds check would never see it.
  const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" "
                     "yMax=\"([\\d.-]+)\">([^<]*)</word>"));
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    // The text is the fifth group of the pattern but the first member of Word.
    out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                   m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return out;
}

// Gives each test a fresh directory and a small set of appointments. The words the tests look for
// on the pages, such as Zahnarzt and Teamsitzung, come from here.
class PdfJob : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // A skip during SetUp also keeps the test's body from running, so the tests themselves need
    // not ask for these two tools again.
    if (!have("pdfinfo") || !have("pdftotext")) GTEST_SKIP() << "poppler-utils fehlt (scripts/install-deps)";
    dir = QString::fromStdString(orbilo::testing::freshDirectory("pdf").string());
    putName(851, "Meier");
    put("29.12.1994", 851, 1, "Zahnarzt Müller");
    put("29.12.1994", 851, 2, "OP");
    putFixed({856, 0x08, "19940101", "19951231", 1, 3, 3}, "Teamsitzung");
  }

  // The base order the tests start from; some then change object, notes or allTimes. The print
  // date is fixed and not today's, so that the footer can be compared word for word.
  PrintRequest request(PrintLayout layout, const char* from, const char* to) {
    PrintRequest r;
    r.layout = layout;
    r.from = from;
    r.to = to;
    r.rows = {0, 1, 2, 3, 4};
    r.object = 851;
    r.fileName = "TERMINE.DT";
    r.printedOn = "24.12.2026";
    return r;
  }

  QString dir;
};

// The counts follow from the days: the list from 26.12. to 01.01. covers seven days and takes
// seven pages. The fold sheet holds seven days on one page, so 29.12. to 04.01. gives one page and
// one day more gives two.
TEST_F(PdfJob, PagesOfBothLayoutsAreCountedAndEveryWordLiesInsideThePage) {
  const struct {
    PrintLayout layout;
    const char* from;
    const char* to;
    int pages;
    // A single word, since pdftotext -bbox boxes words one by one: "Zahnarzt Müller" would never
    // be found in one of them.
    const char* mustShow;
  } cases[] = {{PrintLayout::List, "29.12.1994", "29.12.1994", 1, "Zahnarzt"},
               {PrintLayout::List, "26.12.1994", "01.01.1995", 7, "Teamsitzung"},
               {PrintLayout::FoldSheet, "29.12.1994", "04.01.1995", 1, "Müller"},
               {PrintLayout::FoldSheet, "29.12.1994", "05.01.1995", 2, "Normale"}};
  for (const auto& c : cases) {
    PrintSource src = source();
    // Named after the page count, so the two one-page cases share seiten-1.pdf and the later one
    // must replace the earlier file.
    const QString pdf = dir + QStringLiteral("/seiten-%1.pdf").arg(c.pages);
    // The callback is asked with the number of pages done; true lets the job go on.
    const PrintResult result =
        savePdf(request(c.layout, c.from, c.to), src, pdf.toStdString(), [](int) { return true; });
    ASSERT_EQ(result.code, kPrinted) << c.from << " " << result.detail;
    EXPECT_EQ(pdfPages(pdf), c.pages) << c.from << "-" << c.to;
    double pw = 0, ph = 0;
    const auto found = words(pdf, &pw, &ph);
    ASSERT_GT(pw, 500);  // A4 is 595 x 842 points
    bool shown = false;
    for (const Word& w : found) {
      EXPECT_GE(w.xMin, 0) << w.text.toStdString();
      EXPECT_LE(w.xMax, pw) << w.text.toStdString();
      EXPECT_GE(w.yMin, 0) << w.text.toStdString();
      EXPECT_LE(w.yMax, ph) << w.text.toStdString();
      shown = shown || w.text.contains(QString::fromUtf8(c.mustShow));
    }
    EXPECT_TRUE(shown) << c.mustShow << " is not on the page";
    // Read a second time without -bbox, because the footer is several words long and can only be
    // matched in running text. It carries the number of the page it stands on, so the total
    // appears on the last page.
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 · TERMINE.DT · gedruckt am 24.12.2026").arg(c.pages)))
        << "the last page's footer";
  }
}

TEST_F(PdfJob, ThePagesCountedBeforehandAreThePagesPrinted) {
  // Long notes on every object's rows: a day of the list runs over pages.
  std::string note;
  // 96 characters but 100 bytes, as each "ü" takes two bytes in UTF-8.
  for (int i = 0; i < 4; ++i) note += "Rückfrage wegen Termin, ";  // 96 of the 109 characters
  for (const char* day : {"02.01.1995", "03.01.1995", "04.01.1995"})
    for (int object = 851; object <= 855; ++object)
      for (int row = 1; row <= 4; ++row) {
        put(day, object, row, "Besprechung");
        // The same row again, this time its note, which the last argument selects.
        put(day, object, row, note, true);
      }
  const struct {
    PrintLayout layout;
    int object;
    bool notes;
    const char* to;
  } cases[] = {{PrintLayout::List, 856, true, "08.01.1995"},
               {PrintLayout::List, 851, true, "02.01.1995"},
               {PrintLayout::List, 851, false, "31.01.1995"},
               {PrintLayout::FoldSheet, 856, false, "31.01.1995"}};
  for (const auto& c : cases) {
    PrintRequest r = request(c.layout, "02.01.1995", c.to);
    r.object = c.object;
    r.notes = c.notes;
    r.allTimes = true;
    // Counting and printing each get a source of their own, so the second pass can't profit from
    // anything the first one has read.
    PrintSource counting = source();
    const int counted = countPages(r, counting);
    PrintSource printing = source();
    const QString pdf = dir + QStringLiteral("/zaehlen.pdf");
    const PrintResult result = savePdf(r, printing, pdf.toStdString(), [](int) { return true; });
    ASSERT_EQ(result.code, kPrinted);
    // Three numbers have to agree: the count made beforehand, the pages savePdf reports and the
    // pages pdfinfo finds in the file.
    EXPECT_EQ(counted, result.pages) << c.object << " to " << c.to;
    EXPECT_EQ(counted, pdfPages(pdf)) << c.object << " to " << c.to;
  }
  PrintRequest notes = request(PrintLayout::List, "02.01.1995", "02.01.1995");
  notes.object = 856;
  notes.notes = true;
  PrintSource src = source();
  // Keeps the cases above meaningful: if the notes didn't push a day onto a further page, a count
  // of one page per day would pass as well.
  EXPECT_GT(countPages(notes, src), 1) << "one day's notes take more than a page";
}

// The page as a gray image, from pdftoppm's PGM output.
struct Gray {
  // Both stay 0 when the image couldn't be read. dark() then counts nothing, so a test has to
  // check the width before it trusts a count of 0.
  int width = 0, height = 0;
  QByteArray pixels;
  // Counts the pixels darker than mid-gray in a rectangle whose right and bottom edges are not
  // included. Coordinates outside the image are clipped, so pixels is never read beyond width and
  // height.
  [[nodiscard]] int dark(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
        n += static_cast<unsigned char>(pixels[y * width + x]) < 128;
    return n;
  }
};

// Draws the first page only. Without an output name pdftoppm writes the image to standard output.
// The bytes are read raw and not through run(), whose UTF-8 decoding would spoil them.
Gray pageImage(const QString& pdf, int dpi) {
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf});
  p.waitForFinished(60000);
  const QByteArray out = p.readAllStandardOutput();
  Gray g;
  // "P5\n<w> <h>\n255\n" then the bytes.
  const QList<QByteArray> head = out.left(64).split('\n');
  // Anything but a binary PGM gives the empty image. A pixel byte that happens to be a newline
  // only adds parts to the list, so four is a minimum.
  if (head.size() < 4 || head[0] != "P5") return g;
  const QList<QByteArray> size = head[1].split(' ');
  g.width = size.value(0).toInt();
  g.height = size.value(1).toInt();
  // The pixels are taken from the end, so the header's length needn't be known. The product is
  // widened first so that a large page doesn't overflow int.
  g.pixels = out.right(static_cast<qsizetype>(g.width) * g.height);
  return g;
}

// Judged on pixels: a clipped text still stands whole in the PDF's text.
TEST_F(PdfJob, ALongRowOfTheLeftColumnLeavesNoInkInTheRightOne) {
  if (!have("pdftoppm")) GTEST_SKIP() << "pdftoppm fehlt (poppler-utils, scripts/install-deps)";
  put("02.01.1995", 851, 1, std::string(105, 'W'));  // wide letters, far more than half a page
  PrintSource src = source();
  const QString pdf = dir + QStringLiteral("/breit.pdf");
  ASSERT_EQ(savePdf(request(PrintLayout::FoldSheet, "02.01.1995", "08.01.1995"), src, pdf.toStdString(),
                    [](int) { return true; })
                .code,
            kPrinted);
  constexpr int dpi = 100;
  const Gray page = pageImage(pdf, dpi);
  // A4 is about 827 pixels wide at 100 dpi. This also stops the test when no image came back.
  ASSERT_GT(page.width, 700);
  // 10 mm in pixels: 10 / 25.4 * 100 is about 39.
  const double margin = 10 / 25.4 * dpi;
  // This comes to the middle of the page, about 413 pixels at A4 width.
  const double half = margin + (page.width - 2 * margin) / 2;
  const int bandTop = static_cast<int>(margin);
  // The band is the top eighth of the height between the margins, roughly pixel rows 39 to 175.
  const int bandBottom = static_cast<int>(margin + (page.height - 2 * margin) / 8);
  // Checked before the empty area: on a blank page the zero below would hold without proving
  // anything. The two pixels keep the count just left of the middle.
  EXPECT_GT(page.dark(static_cast<int>(margin), bandTop, static_cast<int>(half) - 2, bandBottom), 200)
      << "the row is drawn in its own block";
  // Right of the middle, beyond where day 5's labels end, day 5 holds nothing.
  const int from = static_cast<int>(half + (page.width - 2 * margin) * 0.12);
  // At A4 width this looks from about pixel 503 to 787, leaving out the top 20 pixel rows of the
  // band.
  EXPECT_EQ(page.dark(from, bandTop + 20, page.width - static_cast<int>(margin), bandBottom), 0)
      << "the left column's row ran into the right column";
}

TEST_F(PdfJob, ACancelledJobLeavesNoFileAndSaysSo) {
  PrintSource src = source();
  const QString pdf = dir + QStringLiteral("/abbruch.pdf");
  // The callback says yes after page 1 and no after page 2, so two pages are reported. The thirty
  // days asked for would give far more.
  const PrintResult result = savePdf(request(PrintLayout::List, "01.03.2027", "30.03.2027"), src,
                                     pdf.toStdString(), [](int done) { return done < 2; });
  EXPECT_EQ(result.code, kCancelled);
  EXPECT_EQ(result.pages, 2) << "the job stops at the page it was cancelled on";
  EXPECT_EQ(printerErrorMessage(result), "Druckerfehler: Abbruch durch Benutzer!");
  EXPECT_FALSE(QFile::exists(pdf));
  // Hidden files are listed too, since a leftover whose name starts with a dot would otherwise go
  // unnoticed. The directory was empty when the test began.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no temporary file left";
}

// A real scheduler takes the job: the queue is listed, the job arrives
// whole, as one PDF named ORBILO with the pages drawn.
TEST_F(PdfJob, AFoldSheetReachesARealPrintQueueAsOneCompleteJob) {
  testing::PrivateCups cups;
  if (!cups.ok()) GTEST_SKIP() << cups.problem().toStdString();
  CupsQueues queues;
  const auto names = queues.names();
  ASSERT_NE(std::find(names.begin(), names.end(), testing::PrivateCups::queue().toStdString()), names.end());
  // A temporary directory of this test's own (the scheduler, started
  // above, keeps its own): other tests that print at the same time leave
  // their temporary PDFs in the shared one while they run.
  const QByteArray sharedTemp = qgetenv("TMPDIR");
  const std::filesystem::path ownTemp = orbilo::testing::freshDirectory("druck-tmp");
  qputenv("TMPDIR", QByteArray::fromStdString(ownTemp.string()));
  // Restores the variable in its destructor, because a failing ASSERT leaves the test early and
  // later tests in this process would inherit the directory.
  struct RestoreTemp {
    QByteArray value;
    ~RestoreTemp() {
      if (value.isNull())
        qunsetenv("TMPDIR");
      else
        qputenv("TMPDIR", value);
    }
  } restore{sharedTemp};
  PrintSource src = source();
  const PrintResult result =
      printOnQueue(request(PrintLayout::FoldSheet, "29.12.1994", "05.01.1995"), src, queues,
                   testing::PrivateCups::queue().toStdString(), [](int) { return true; });
  ASSERT_EQ(result.code, kPrinted) << result.detail;
  // The scheduler hands the job to the backend in its own time, so the job file may only be read
  // after this wait.
  ASSERT_TRUE(cups.waitForJob()) << "the job never reached the queue's backend";
  EXPECT_EQ(pdfPages(cups.jobFile()), 2);
  EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {cups.jobFile()}).contains(QStringLiteral("ORBILO")));
  // tempPath() follows TMPDIR, which still points to this test's directory here. The names begin
  // with a dot and are listed only with Hidden.
  EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral(".orbilo-druck-*")}, QDir::Files | QDir::Hidden),
            QStringList())
      << "the temporary PDF is removed once the job is sent";
}

TEST_F(PdfJob, AQueueThatIsGoneIsReportedWithTheSchedulersReason) {
  testing::PrivateCups cups;
  if (!cups.ok()) GTEST_SKIP() << cups.problem().toStdString();
  CupsQueues queues;
  PrintSource src = source();
  const PrintResult result = printOnQueue(request(PrintLayout::List, "29.12.1994", "29.12.1994"), src, queues,
                                          "verschwunden", [](int) { return true; });
  EXPECT_EQ(result.code, kGeneralError);
  EXPECT_FALSE(result.detail.empty()) << "the scheduler's reason is kept";
}

// The refusals a user meets, from a real scheduler and from none at all,
// told in German and with one "!" at the end. The job is a finished PDF of
// this test's own: printOnQueue's temporary files in the shared TMP would
// meet the other print tests' check that none is left.
TEST_F(PdfJob, RefusedJobsAreToldInGermanWithTheQueuesName) {
  PrintSource src = source();
  const QString pdf = dir + QStringLiteral("/auftrag.pdf");
  ASSERT_EQ(savePdf(request(PrintLayout::List, "29.12.1994", "29.12.1994"), src, pdf.toStdString(),
                    [](int) { return true; })
                .code,
            kPrinted);
  // Submits the finished PDF, expects no job to come of it and passes the reason through
  // printerErrorMessage, so the text compared is the one a user reads.
  const auto refusal = [&](CupsQueues& queues, const std::string& queue) {
    std::string error;
    EXPECT_FALSE(queues.submit(queue, pdf.toStdString(), kJobName, 1, error).has_value()) << queue;
    return printerErrorMessage({kGeneralError, 0, error});
  };
  {
    // The inner block ends this scheduler before the second half, which needs to find none.
    testing::PrivateCups cups;
    if (!cups.ok()) GTEST_SKIP() << cups.problem().toStdString();
    const QString rejecting = cups.addRejectingQueue();
    if (rejecting.isEmpty()) GTEST_SKIP() << cups.problem().toStdString();
    CupsQueues queues;
    const auto names = queues.names();
    EXPECT_TRUE(queues.reachable());
    ASSERT_NE(std::find(names.begin(), names.end(), rejecting.toStdString()), names.end());
    EXPECT_EQ(refusal(queues, rejecting.toStdString()),
              "Druckerfehler: Der Drucker \u201Erejecting\u201C nimmt keine Aufträge an!");
  }
  // No scheduler behind the socket: the system is away, not the printer.
  const std::string nowhere = orbilo::testing::freshDirectory("nocups").string() + "/cups.sock";
  cupsSetServer(nowhere.c_str());
  CupsQueues queues;
  const auto names = queues.names();
  EXPECT_FALSE(queues.reachable());
  // With the system unreachable the list of queues says nothing about "good", so the message must
  // name the print system and not claim that the printer isn't set up.
  const PrinterChoice choice = choosePrinter("good,,", names, queues.defaultName(), queues.reachable());
  EXPECT_FALSE(choice.queue.has_value());
  EXPECT_EQ(choice.problem,
            "Das Drucksystem (CUPS) ist nicht erreichbar; gedruckt werden kann erst, wenn es läuft.");
  EXPECT_EQ(refusal(queues, "good"), "Druckerfehler: Das Drucksystem (CUPS) ist nicht erreichbar!");
  // Back to the default server, or later tests in this process would go on asking the dead socket.
  // The checks since the switch are EXPECTs, which don't leave the test, so this line is reached.
  cupsSetServer(nullptr);
}

// A queue its administrator stopped gets no job, and a printer that fails
// stops its queue: neither counts as printed, and no job is left to come out
// later.
TEST_F(PdfJob, AStoppedQueueOrAFailingPrinterIsNotCountedAsPrinted) {
  testing::PrivateCups cups;
  if (!cups.ok()) GTEST_SKIP() << cups.problem().toStdString();
  const QString failing = cups.addFailingQueue();
  ASSERT_FALSE(failing.isEmpty()) << cups.problem().toStdString();
  const QString stopped = testing::PrivateCups::queue();
  // Stopped before anything is sent, so the first case meets a queue that is already halted, while
  // the second one's fails on the job itself.
  ASSERT_TRUE(cups.stop(stopped)) << cups.problem().toStdString();
  CupsQueues queues;
  const struct {
    QString queue;
    const char* message;
  } cases[] = {{stopped, "Druckerfehler: Drucker angehalten!"},
               {failing, "Druckerfehler: Der Drucker antwortet nicht!"}};  // the backend's complaint
  for (const auto& c : cases) {
    const QString& queue = c.queue;
    PrintSource src = source();
    const PrintResult result = printOnQueue(request(PrintLayout::List, "29.12.1994", "29.12.1994"), src,
                                            queues, queue.toStdString(), [](int) { return true; });
    EXPECT_EQ(result.code, kGeneralError) << queue.toStdString();
    EXPECT_EQ(printerErrorMessage(result), c.message) << queue.toStdString();
    // A job still queued would print once the queue is started again, although the user was told
    // it had failed.
    EXPECT_EQ(testing::PrivateCups::activeJobs(queue), 0)
        << queue.toStdString() << ": a job left to come out";
  }
  EXPECT_FALSE(QFileInfo::exists(cups.jobFile())) << "nothing reached the stopped queue's backend";
}

// The queue is the part of the device string before the first comma. An empty string takes the
// default queue, but a named queue that doesn't exist is refused and not replaced by the default:
// "Keller" doesn't end up on "Buero". Shell characters are just part of a name that isn't in the
// list.
TEST(PrinterChoice, OnlyAnExistingQueueIsTakenAndTheUserIsToldWhy) {
  const std::vector<std::string> queues{"Buero", "Labor"};
  const struct {
    const char* device;
    std::vector<std::string> queues;
    const char* defaultQueue;
    // Null means that no queue may be chosen; problem then holds the reason.
    const char* chosen;
    const char* problem;
  } cases[] = {
      {"Labor,pdf,LPT1:", queues, "Buero", "Labor", ""},
      {"", queues, "Buero", "Buero", ""},
      {"", {}, "", nullptr, "Es ist kein Drucker eingerichtet."},
      {"Keller,HPPCL,LPT1:", queues, "Buero", nullptr, "Der Drucker \"Keller\" ist nicht eingerichtet."},
      {"x;touch /tmp/p,drv,/home/u/.bashrc", queues, "Buero", nullptr,
       "Der Drucker \"x;touch /tmp/p\" ist nicht eingerichtet."},
  };
  for (const auto& c : cases) {
    const PrinterChoice choice = choosePrinter(c.device, c.queues, c.defaultQueue);
    EXPECT_EQ(choice.queue.has_value(), c.chosen != nullptr) << c.device;
    if (c.chosen) {
      EXPECT_EQ(*choice.queue, c.chosen) << c.device;
    }
    EXPECT_EQ(choice.problem, c.problem) << c.device;
  }
}

// Repeats a whole string, because "ä" is two bytes and std::string's own fill constructor repeats
// a single char.
std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(PrinterErrors, TheMessageCarriesAtMostSixtyCharactersOfTheReason) {
  EXPECT_EQ(printerErrorMessage({kGeneralError, 0, {}}), "Druckerfehler: Allgemeiner Fehler!");
  EXPECT_EQ(printerErrorMessage({kDiskFull, 0, {}}), "Druckerfehler: TMP-Verzeichnis ist voll!");
  // The reason's closing full stop gives way to the "!", so the message doesn't end in both.
  EXPECT_EQ(printerErrorMessage({kGeneralError, 0, "Das Drucksystem lehnt den Auftrag ab: Gone."}),
            "Druckerfehler: Das Drucksystem lehnt den Auftrag ab: Gone!");
  // Tells characters from bytes: 70 "ä" are 140 bytes and the 60 that are kept take 120. A cut at
  // 60 bytes would leave only 30 of them.
  EXPECT_EQ(printerErrorMessage({kGeneralError, 0, repeated("ä", 70)}),
            "Druckerfehler: " + repeated("ä", 60) + "!");
}

}  // namespace
}  // namespace orbilo::printing
