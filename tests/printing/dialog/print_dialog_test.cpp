// "Drucken": the checks of OK in their order, the row and layout controls,
// the date fields, a job with no printer set up, and "Als PDF".
#include "printing/dialog/print_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "appointments/dialogs/store_damage_report.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "dialogkit/code_messages.h"
#include "platform/qt/control_id.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "printing/job/pdf_job.h"
#include "printing/job/print_queues.h"
#include "printing/layout/print_source.h"
#include "tests/store/engine/raw_index.h"
#include "tests/support/app_world.h"
#include "tests/support/modal_dialogs.h"

namespace orbilo::printing {
namespace {

// Control ids of the dialog, for at() and platform::control(); the push button that starts
// printing is addressed below by its plain id 1.
constexpr int kFrom = 602, kTo = 603, kRows = 625, kFoldSheet = 874, kList = 875, kNotes = 876,
              kBirthdays = 877, kAllTimes = 880, kAsPdf = 881, kPreview = 882;

// A system with no printer. submit() counts before it fails, so a count of 0 proves that the
// dialog never got as far as sending a job.
class NoQueues final : public PrintQueues {
 public:
  std::vector<std::string> names() override { return {}; }
  std::string defaultName() override { return {}; }
  std::optional<int> submit(const std::string&, const std::string&, const std::string&, int,
                            std::string&) override {
    ++submitted;
    return std::nullopt;
  }
  int submitted = 0;
};

class PrintDialog : public orbilo::testing::AppWorldTest {
 protected:
  // The clock stands at 3 March 2027, 10 o'clock.
  PrintDialog() : AppWorldTest({2027, 3, 3, 10, 0, 0}) {}
  void SetUp() override {
    openNewFile();
    std::vector<std::string> labels{"Thema"};
    // Hours 6 to 19 with two labels each make 28, from "06.00" to "19.30"; with "Thema" in front
    // there are 29.
    for (int h = 6; h < 20; ++h)
      for (int m : {0, 30}) labels.push_back((h < 10 ? "0" : "") + std::to_string(h) + (m ? ".30" : ".00"));
    state.setSlotLabels(labels);  // 29 rows: more than a fold sheet takes
    // Built after the labels are set, because the dialog's row list is filled from them.
    dialog = std::make_unique<DRUCK1>(state, queues, calendar::WeekRule::FirstJanuary, nullptr);
  }
  // Destroys the dialog while the queues and the program state it was given still exist.
  void TearDown() override { dialog.reset(); }

  template <class T>
  T* at(int id) {
    return platform::control<T>(dialog.get(), id);
  }
  // Empty when nothing has been shown, so a comparison with an expected text fails instead of
  // reading from an empty list.
  QString lastMessage() { return responder.count() ? responder.requests().back().text : QString(); }
  QString code(int c) {
    const auto t = dialogkit::codeMessageText(c);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  }
  // Both ends are included, and the rows are added to whatever is already selected; a test that
  // needs exactly these rows must clear the selection first.
  void selectRows(int first, int last) {
    for (int i = first; i <= last; ++i) at<QListWidget>(kRows)->item(i)->setSelected(true);
  }

  NoQueues queues;
  std::unique_ptr<DRUCK1> dialog;
};

TEST_F(PrintDialog, OkChecksRowsThenDaysThenTheirOrder) {
  // Each refused case passes the checks that come before its own, so its code shows which check
  // spoke. A first row of -1 means that no row is selected. Rows 0 to 26 are 27 and too many for a
  // fold sheet, while 0 to 25 are 26 and just fit.
  const struct {
    const char* from;
    const char* to;
    int firstRow, lastRow;
    bool foldSheet;
    int code;
  } cases[] = {
      {"01.03.2027", "02.03.2027", -1, -1, false, dialogkit::kCodeSlotCountRange},  // no row
      {"01.03.2027", "02.03.2027", 0, 26, true, dialogkit::kCodeSlotCountRange},    // 27 rows on a fold sheet
      {"", "02.03.2027", 1, 3, false, dialogkit::kCodeNoSlotsForPrint},
      {"03.03.2027", "02.03.2027", 1, 3, false, dialogkit::kCodeInvalidDateAlt},
      {"01.03.2027", "02.03.2027", 0, 25, true, 0},  // 26 rows fit
  };
  for (const auto& c : cases) {
    // The dialog opens with its rows selected, and one case's rows would otherwise carry over into
    // the next.
    at<QListWidget>(kRows)->clearSelection();
    if (c.firstRow >= 0) selectRows(c.firstRow, c.lastRow);
    at<QRadioButton>(c.foldSheet ? kFoldSheet : kList)->setChecked(true);
    at<QLineEdit>(kFrom)->setText(QString::fromLatin1(c.from));
    at<QLineEdit>(kTo)->setText(QString::fromLatin1(c.to));
    // Starts at -1, which no case expects, so request() must write the code itself; on success it
    // writes 0.
    int failed = -1;
    const auto r = dialog->request(&failed);
    EXPECT_EQ(failed, c.code) << c.from << " rows " << c.firstRow << "-" << c.lastRow;
    EXPECT_EQ(r.has_value(), c.code == 0);
  }
}

TEST_F(PrintDialog, AllTimesSelectsEveryRowThereIsAndAClickOnARowClearsIt) {
  at<QCheckBox>(kAllTimes)->click();
  EXPECT_TRUE(at<QCheckBox>(kAllTimes)->isChecked()) << "selecting the rows must not clear it again";
  // The click selects through the same list whose changes clear the box, so both the selection and
  // the tick have to survive it.
  EXPECT_EQ(at<QListWidget>(kRows)->selectedItems().size(), state.slotCount);
  at<QListWidget>(kRows)->item(3)->setSelected(false);
  EXPECT_FALSE(at<QCheckBox>(kAllTimes)->isChecked());
}

TEST_F(PrintDialog, TheFoldSheetTakesNeitherNotesNorBirthdays) {
  at<QCheckBox>(kNotes)->setChecked(true);
  at<QCheckBox>(kBirthdays)->setChecked(true);
  // click() also emits clicked(), as a user's click does; setChecked() would only emit toggled().
  at<QRadioButton>(kFoldSheet)->click();
  EXPECT_FALSE(at<QCheckBox>(kNotes)->isChecked());
  EXPECT_FALSE(at<QCheckBox>(kBirthdays)->isChecked());
  EXPECT_FALSE(at<QCheckBox>(kNotes)->isEnabled());
  at<QRadioButton>(kList)->click();
  // Going back to the list makes the boxes available again; whether they are ticked again is not
  // asserted.
  EXPECT_TRUE(at<QCheckBox>(kNotes)->isEnabled());
}

TEST_F(PrintDialog, ADayFieldShowsTheDayThatIsPrintedOrIsEmptiedWithAMessage) {
  for (const int label : {870, 871, 872, 873})
    EXPECT_EQ(at<QLabel>(label)->text(), QString()) << label << ": nothing to show before a day is typed";
  // 31.04. runs one day past the end of April and becomes 01.05., a Saturday, while 32.01. is
  // refused. The weeks follow the rule that 1 January lies in week 1: in 2027 that day is a
  // Friday, so week 2 begins on Monday 4 January and 3 March falls in week 10. ISO counting would
  // give 9.
  const struct {
    const char* typed;
    const char* shown;
    const char* weekday;
    const char* week;
  } cases[] = {{"31.04.2027", "01.05.2027", "Samstag   ", "KW 18"},
               {"03.03.2027", "03.03.2027", "Mittwoch  ", "KW 10"},
               {"32.01.2027", "", "", ""}};
  for (const auto& c : cases) {
    // Messages are counted per case, so those of the case before must go.
    responder.clear();
    at<QLineEdit>(kFrom)->setFocus();
    at<QLineEdit>(kFrom)->setText(QString::fromLatin1(c.typed));
    // setText() alone does not make the dialog look at the day; leaving the field does. The event
    // is sent directly, so the result does not depend on whether the test's window really has the
    // focus.
    QEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(at<QLineEdit>(kFrom), &focusOut);
    EXPECT_EQ(at<QLineEdit>(kFrom)->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(at<QLabel>(870)->text(), QString::fromLatin1(c.weekday)) << c.typed;
    EXPECT_EQ(at<QLabel>(872)->text(), QString::fromLatin1(c.week)) << c.typed;
    // Tests the first character: an empty expected text marks the refused day, which must bring a
    // message, while a corrected day is shown without one.
    if (*c.shown) {
      EXPECT_EQ(responder.count(), 0u) << c.typed;
    } else {
      EXPECT_EQ(lastMessage(), code(dialogkit::kCodeInvalidDate)) << c.typed;
    }
  }
}

TEST_F(PrintDialog, TheRowsAreChosenWhenTheDialogOpensSoAFirstOkPrints) {
  EXPECT_EQ(at<QListWidget>(kRows)->selectedItems().size(), at<QListWidget>(kRows)->count());
  // Selecting the rows one by one and ticking the box are different requests, although both select
  // the same rows here.
  EXPECT_FALSE(at<QCheckBox>(kAllTimes)->isChecked()) << "only rows that hold something are printed";
  at<QLineEdit>(kFrom)->setText(QStringLiteral("01.03.2027"));
  at<QLineEdit>(kTo)->setText(QStringLiteral("01.03.2027"));
  int failed = -1;
  EXPECT_TRUE(dialog->request(&failed)) << "code " << failed;
  // Nothing but the layout changes, so the 29 rows accepted a moment ago are now refused for their
  // number.
  at<QRadioButton>(kFoldSheet)->click();
  EXPECT_FALSE(dialog->request(&failed));
  EXPECT_EQ(failed, dialogkit::kCodeSlotCountRange) << "29 rows are more than a fold sheet takes";
  EXPECT_EQ(code(failed), QStringLiteral("Zeiteinträge?! maximal 26 mindestens 1 ! "));
}

TEST_F(PrintDialog, WithoutAPrinterTheUserIsToldAndNothingIsSent) {
  selectRows(1, 3);
  at<QLineEdit>(kFrom)->setText(QStringLiteral("01.03.2027"));
  at<QLineEdit>(kTo)->setText(QStringLiteral("01.03.2027"));
  // With no answer queued the responder says No, so the offer to save as PDF is declined and the
  // job ends with kNoPrinter.
  at<QPushButton>(1)->click();  // the question is answered No by default
  EXPECT_EQ(lastMessage(), QStringLiteral("Es ist kein Drucker eingerichtet. Als PDF-Datei speichern?"));
  ASSERT_TRUE(dialog->lastResult());
  EXPECT_EQ(dialog->lastResult()->code, kNoPrinter);
  EXPECT_EQ(queues.submitted, 0);
}

TEST_F(PrintDialog, AlsPdfSavesThePagesWhereTheUserChoseAndCancellingSavesNothing) {
  // The whole request expected of the file dialog: caption, starting directory, suggested name and
  // filter.
  const platform::FileRequest asked{platform::FileAction::Save, QStringLiteral("Als PDF speichern"),
                                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                    QStringLiteral("termine.pdf"), QStringLiteral("PDF-Dateien (*.pdf)")};
  selectRows(1, 3);
  at<QLineEdit>(kFrom)->setText(QStringLiteral("01.03.2027"));
  at<QLineEdit>(kTo)->setText(QStringLiteral("02.03.2027"));
  responder.queueAnswer(platform::kIdYes);  // no printer: save as PDF instead
  // Yes leads on to the file dialog, whose queue is empty and which therefore cancels. The second
  // button opens the same dialog without asking first.
  at<QPushButton>(1)->click();
  at<QPushButton>(kAsPdf)->click();
  EXPECT_EQ(files.requests(), (std::vector{asked, asked})) << "both ways ask alike; both cancelled";
  // The one message is the question about the missing printer, answered Yes.
  EXPECT_EQ(responder.count(), 1u) << "a cancelled save says nothing";
  ASSERT_TRUE(dialog->lastResult());
  // The code is still the one from the first attempt: a cancelled file dialog leaves the last
  // result as it was.
  EXPECT_EQ(dialog->lastResult()->code, kNoPrinter) << "no job ran after the cancel";

  // The umlaut checks that a path outside ASCII survives the way from the dialog to the written
  // file.
  const QString pdf = QString::fromStdString((dir / "märz.pdf").string());
  files.queueAnswer(pdf);
  at<QPushButton>(kAsPdf)->click();
  ASSERT_TRUE(dialog->lastResult());
  EXPECT_EQ(dialog->lastResult()->code, kPrinted) << dialog->lastResult()->detail;
  QFile saved(pdf);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // A PDF starts with these five bytes, so the file holds real output and is not just an empty one
  // that was created.
  EXPECT_TRUE(saved.read(5) == "%PDF-");
  // Still the one question from before: a successful save reports nothing.
  EXPECT_EQ(responder.count(), 1u);
  // The dialog must be usable again once the job is over.
  EXPECT_TRUE(dialog->isEnabled());
}

// A long job of all objects and every row: three pages a day.
void chooseAYearOfAllObjects(DRUCK1& d) {
  platform::control<QRadioButton>(&d, 856)->setChecked(true);
  platform::control<QCheckBox>(&d, kAllTimes)->click();
  platform::control<QLineEdit>(&d, kFrom)->setText(QStringLiteral("01.01.2027"));
  platform::control<QLineEdit>(&d, kTo)->setText(QStringLiteral("31.12.2027"));
}

// Looks for the box by object name among the visible top-level windows and returns null while
// there is none, so a timer can call it before the job has begun.
QProgressDialog* progressBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("PRINTDLGBOX") && w->isVisible())
      return qobject_cast<QProgressDialog*>(w);
  return nullptr;
}

TEST_F(PrintDialog, AbbrechenAndEscStopALongJobInTheRealProgressBox) {
  chooseAYearOfAllObjects(*dialog);
  int failed = 0;
  const auto r = dialog->request(&failed);
  ASSERT_TRUE(r);
  PrintSource counting(state.access, state.appointmentStore, state.addressStore, state.slotLabels);
  // The expected number is counted from the same request with a source of its own, so the test
  // need not know how many pages a day fills.
  const int pages = countPages(*r, counting);
  ASSERT_GT(pages, 365) << "a day of all objects takes more than a page";
  for (const bool escape : {false, true}) {
    responder.clear();
    // A job this long asks before it starts; the unscripted answer would be No, and no progress
    // box would appear.
    responder.queueAnswer(platform::kIdYes);  // print so many pages
    const QString pdf = QString::fromStdString((dir / "jahr.pdf").string());
    files.queueAnswer(pdf);
    QString label;
    int clickedAt = 0;
    bool buttonEnabled = false, wideEnough = false;
    QTimer user;
    user.setInterval(10);
    // The job runs inside the button's click and lets timers fire as it goes. This one plays the
    // user: it waits until the box stands at 2 or more, so the job is under way, stops itself so
    // that it cancels once, and notes what it needs before the cancel takes the box away.
    QObject::connect(&user, &QTimer::timeout, [&] {
      QProgressDialog* box = progressBox();
      if (!box || box->value() < 2) return;
      user.stop();
      label = box->labelText();
      clickedAt = box->value();
      // The box's one push button is taken to be its cancel button. If none were found,
      // buttonEnabled would stay false and fail the check below.
      auto* cancel = box->findChild<QPushButton*>();
      buttonEnabled = cancel && cancel->isEnabled();
      wideEnough = box->width() >= platform::widthForCaption(QStringLiteral("Orbilo druckt.."));
      if (escape)
        QTest::keyClick(box, Qt::Key_Escape);
      else if (cancel)
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    user.start();
    // Returns when the job has ended, so the variables captured by the timer's lambda outlive
    // their use.
    at<QPushButton>(kAsPdf)->click();
    // Needed when the box never reached 2 and the timer is still running.
    user.stop();
    const char* how = escape ? "Esc" : "Abbrechen";
    ASSERT_GE(responder.count(), 1u);
    // The first message is the question about the page count; the last, checked further down,
    // reports the cancellation.
    EXPECT_EQ(responder.requests().front().text,
              QStringLiteral("Der Ausdruck umfasst %1 Seiten. Trotzdem drucken?").arg(pages))
        << how;
    EXPECT_TRUE(buttonEnabled) << how;
    EXPECT_TRUE(wideEnough) << how << ": the caption is cut";
    EXPECT_TRUE(label.endsWith(QStringLiteral(" von %1").arg(pages))) << how << ": " << label.toStdString();
    ASSERT_TRUE(dialog->lastResult());
    EXPECT_EQ(dialog->lastResult()->code, kCancelled) << how;
    // Allows two pages beyond the value at the click: cancelled at 2, the job may report 4 pages
    // but not 5.
    EXPECT_LE(dialog->lastResult()->pages, clickedAt + 2) << how << ": the job ran on";
    EXPECT_EQ(lastMessage(), QStringLiteral("Druckerfehler: Abbruch durch Benutzer!")) << how;
    // Both rounds use the same path, so a file left behind by the first would be noticed as well.
    EXPECT_FALSE(QFile::exists(pdf)) << how;
    EXPECT_TRUE(dialog->isEnabled()) << how;
  }
}

TEST_F(PrintDialog, ThePreviewShowsThePagesOfThePrint) {
  chooseAYearOfAllObjects(*dialog);
  // Shortens the year to 1 to 3 January, three days, so that the preview is quick to build.
  at<QLineEdit>(kTo)->setText(QStringLiteral("03.01.2027"));
  int failed = 0;
  const auto r = dialog->request(&failed);
  ASSERT_TRUE(r);
  PrintSource counting(state.access, state.appointmentStore, state.addressStore, state.slotLabels);
  const int pages = countPages(*r, counting);
  orbilo::testing::ModalDialogs dialogs;
  // Stays at -1 if the preview widget is not found, which no page count can equal.
  int shown = -1;
  QMarginsF margins;
  int resolution = 0;
  // Registered before the click, because the click does not return while the preview is open;
  // reject() at the end lets it go on.
  dialogs.then("VORSCHAU", [&](QWidget* preview) {
    auto* d = qobject_cast<QPrintPreviewDialog*>(preview);
    ASSERT_NE(d, nullptr);
    if (auto* pages = d->findChild<QPrintPreviewWidget*>()) shown = pages->pageCount();
    margins = d->printer()->pageLayout().margins(QPageLayout::Millimeter);
    resolution = d->printer()->resolution();
    d->reject();
  });
  at<QPushButton>(kPreview)->click();
  dialogs.finish();
  EXPECT_EQ(shown, pages);
  EXPECT_EQ(resolution, kPrintDpi);
  EXPECT_EQ(margins, QMarginsF(10, 10, 10, 10)) << "the margins of the PDF";
}

// The tests below damage the file on purpose; the check of the stores a test
// run leaves behind would take it for the engine's damage.
void discardDamagedFile(orbilo::testing::AppWorld& world) {
  world.closeFile();
  for (const auto& entry : std::filesystem::directory_iterator(world.dir))
    if (entry.path().stem() == std::filesystem::path(world.base).filename())
      std::filesystem::remove(entry.path());
}

// A queue that takes every job.
class OneQueue final : public PrintQueues {
 public:
  std::vector<std::string> names() override { return {"Laser"}; }
  std::string defaultName() override { return "Laser"; }
  std::optional<int> submit(const std::string&, const std::string&, const std::string&, int,
                            std::string&) override {
    return ++submitted;
  }
  int submitted = 0;
};

// A read that fails (a page of the index names records past the end of the
// data file, where the check at open does not look) refuses the job after
// the planner's damage question: no PDF at the chosen path, nothing half
// written beside it, nothing sent.
TEST_F(PrintDialog, AReadThatFailsLeavesNoPdfAndSendsNothing) {
  // 31 days with three appointments each are 93 entries, enough to spread the index over more than
  // two leaves, as asserted below.
  for (int day = 1; day <= 31; ++day)
    for (const char* label : {"08.00", "09.00", "10.00"})
      putAppointment("202701" + std::string(day < 10 ? "0" : "") + std::to_string(day), label, "Termin");
  // The index is changed on disk behind the engine's back, so the store is closed before and
  // opened again afterwards.
  closeFile();
  store::testing::RawIndex ix(base + ".nx0");
  const std::vector<std::uint32_t> leaves = ix.leaves();
  ASSERT_GT(leaves.size(), 2u);
  // A leaf from the middle, for instance the second of three.
  const std::uint32_t middle = leaves[leaves.size() / 2];
  const store::testing::RawPage page = ix.page(middle);
  // An item takes the key's length plus six bytes, and items start four bytes into the page. The
  // loop overwrites the last three bytes of each: with a key of 20 bytes an item has 26, and the
  // first write covers bytes 27 to 29 of the page.
  const std::size_t item = static_cast<std::size_t>(ix.keyLength()) + 6;
  for (std::size_t i = 0; i < page.items.size(); ++i)
    store::testing::putBe24(ix.bytes, ix.pageAt(middle) + 4 + i * item + item - 3, 0xFFFFF0);
  store::testing::writeFile(base + ".nx0", ix.bytes);
  reopenFile();
  appointments::reportStoreDamage(state);  // the planner's question, answered Nein
  // The key begins with the day as year, month and day, so "20270115" becomes 15.01.2027 below.
  // Taking it from the damaged page ensures that printing this day runs into the failing read.
  const std::string sort(page.items.front().key.begin(), page.items.front().key.begin() + 8);
  ASSERT_EQ(sort.substr(0, 6), "202701") << "a day of the appointments above";
  const QString day =
      QString::fromStdString(sort.substr(6, 2) + "." + sort.substr(4, 2) + "." + sort.substr(0, 4));

  const QString pdf = QString::fromStdString((dir / "januar.pdf").string());
  OneQueue printer;
  const struct {
    bool pdf;
    const char* told;
  } cases[] = {
      {true,
       "Die PDF-Datei ist nicht gespeichert: Die Termindatei ließ sich nicht vollständig lesen, den Seiten "
       "würde etwas fehlen."},
      {false,
       "Es ist nichts gedruckt: Die Termindatei ließ sich nicht vollständig lesen, den Seiten würde etwas "
       "fehlen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdf ? "Als PDF" : "Drucken");
    // A new dialog for each way, so that lastResult() cannot stem from the round before.
    DRUCK1 d(state, printer, calendar::WeekRule::FirstJanuary, nullptr);
    platform::control<QLineEdit>(&d, kFrom)->setText(day);
    platform::control<QLineEdit>(&d, kTo)->setText(day);
    responder.clear();
    // Only the PDF way asks for a file; an answer queued for printing would be left over.
    if (c.pdf) files.queueAnswer(pdf);
    platform::control<QPushButton>(&d, c.pdf ? kAsPdf : 1)->click();
    QCoreApplication::processEvents();  // the damage question's action ends
    ASSERT_TRUE(d.lastResult());
    EXPECT_EQ(d.lastResult()->code, kGeneralError);
    EXPECT_EQ(d.lastResult()->detail, kIncompleteRead);
    // Exactly two messages, in this order: the damage question, then the reason why nothing was
    // saved or printed.
    ASSERT_EQ(responder.count(), 2u);
    EXPECT_TRUE(responder.requests()[0].text.startsWith(QStringLiteral("Die Termindatei „")))
        << responder.requests()[0].text.toStdString();
    EXPECT_EQ(responder.requests()[1].text, QString::fromUtf8(c.told));
    // The dialog must not close as if the job had succeeded.
    EXPECT_NE(d.result(), QDialog::Accepted);
  }
  EXPECT_FALSE(QFile::exists(pdf)) << "a PDF with a day missing";
  // Searches the whole directory, so a partly written PDF under some other name is found as well.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".pdf") << "left beside it: " << entry.path();
  EXPECT_EQ(printer.submitted, 0);
  discardDamagedFile(*this);
}

// The file cut short under a long job, after its pages were counted: the
// job stops at the page where a read first fails, and its PDF is not put in
// place.
TEST_F(PrintDialog, AFileCutShortUnderALongJobStopsItAndLeavesNoPdf) {
  // Four appointments in each month, 48 in all, so the job has records to read all through the
  // year.
  for (int month = 1; month <= 12; ++month)
    for (const char* day : {"01", "08", "15", "22"})
      putAppointment("2027" + std::string(month < 10 ? "0" : "") + std::to_string(month) + day, "08.00",
                     "Termin");
  appointments::reportStoreDamage(state);  // the planner's question, answered Nein
  chooseAYearOfAllObjects(*dialog);
  int failed = 0;
  const auto r = dialog->request(&failed);
  ASSERT_TRUE(r);
  PrintSource counting(state.access, state.appointmentStore, state.addressStore, state.slotLabels);
  // Counted while the file is still whole; the cut comes once the job itself is running.
  const int pages = countPages(*r, counting);
  responder.queueAnswer(platform::kIdYes);  // print so many pages
  const QString pdf = QString::fromStdString((dir / "jahr.pdf").string());
  files.queueAnswer(pdf);
  // Remains 0 if the timer never got to cut the file, in which case the checks after the job would
  // prove nothing.
  int cutAt = 0;
  QTimer cut;
  cut.setInterval(10);
  QObject::connect(&cut, &QTimer::timeout, [&] {
    QProgressDialog* box = progressBox();
    if (!box || box->value() < 2) return;
    cut.stop();
    cutAt = box->value();
    // Shortens the data file on disk while the store still has it open, so later reads past byte
    // 2048 find nothing.
    std::filesystem::resize_file(base + ".dt", 2048);
  });
  cut.start();
  at<QPushButton>(kAsPdf)->click();
  cut.stop();
  ASSERT_GT(cutAt, 0) << "the job ended before the file was cut";
  ASSERT_TRUE(dialog->lastResult());
  EXPECT_EQ(dialog->lastResult()->code, kGeneralError);
  EXPECT_EQ(dialog->lastResult()->detail, kIncompleteRead);
  // Stopping at the first failed read leaves the job with fewer pages than were counted.
  EXPECT_LT(dialog->lastResult()->pages, pages) << "the job ran to its end over failed reads";
  EXPECT_FALSE(QFile::exists(pdf));
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".pdf") << "left beside it: " << entry.path();
  discardDamagedFile(*this);
}

}  // namespace
}  // namespace orbilo::printing
