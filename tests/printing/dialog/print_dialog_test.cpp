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
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "dialogkit/code_messages.h"
#include "platform/qt/control_id.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "printing/job/print_queues.h"
#include "tests/support/app_world.h"

namespace orbilo::printing {
namespace {

constexpr int kFrom = 602, kTo = 603, kRows = 625, kFoldSheet = 874, kList = 875, kNotes = 876,
              kBirthdays = 877, kAllTimes = 880, kAsPdf = 881;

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
  PrintDialog() : AppWorldTest({2027, 3, 3, 10, 0, 0}) {}
  void SetUp() override {
    openNewFile();
    std::vector<std::string> labels{"Thema"};
    for (int h = 6; h < 20; ++h)
      for (int m : {0, 30}) labels.push_back((h < 10 ? "0" : "") + std::to_string(h) + (m ? ".30" : ".00"));
    state.setSlotLabels(labels);  // 29 rows: more than a fold sheet takes
    dialog = std::make_unique<DRUCK1>(state, queues, calendar::WeekRule::FirstJanuary, nullptr);
  }
  void TearDown() override { dialog.reset(); }

  template <class T>
  T* at(int id) {
    return platform::control<T>(dialog.get(), id);
  }
  QString lastMessage() { return responder.count() ? responder.requests().back().text : QString(); }
  QString code(int c) {
    const auto t = dialogkit::codeMessageText(c);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  }
  void selectRows(int first, int last) {
    for (int i = first; i <= last; ++i) at<QListWidget>(kRows)->item(i)->setSelected(true);
  }

  NoQueues queues;
  std::unique_ptr<DRUCK1> dialog;
};

TEST_F(PrintDialog, OkChecksRowsThenDaysThenTheirOrder) {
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
    at<QListWidget>(kRows)->clearSelection();
    if (c.firstRow >= 0) selectRows(c.firstRow, c.lastRow);
    at<QRadioButton>(c.foldSheet ? kFoldSheet : kList)->setChecked(true);
    at<QLineEdit>(kFrom)->setText(QString::fromLatin1(c.from));
    at<QLineEdit>(kTo)->setText(QString::fromLatin1(c.to));
    int failed = -1;
    const auto r = dialog->request(&failed);
    EXPECT_EQ(failed, c.code) << c.from << " rows " << c.firstRow << "-" << c.lastRow;
    EXPECT_EQ(r.has_value(), c.code == 0);
  }
}

TEST_F(PrintDialog, AllTimesSelectsEveryRowThereIsAndAClickOnARowClearsIt) {
  at<QCheckBox>(kAllTimes)->click();
  EXPECT_TRUE(at<QCheckBox>(kAllTimes)->isChecked()) << "selecting the rows must not clear it again";
  EXPECT_EQ(at<QListWidget>(kRows)->selectedItems().size(), state.slotCount);
  at<QListWidget>(kRows)->item(3)->setSelected(false);
  EXPECT_FALSE(at<QCheckBox>(kAllTimes)->isChecked());
}

TEST_F(PrintDialog, TheFoldSheetTakesNeitherNotesNorBirthdays) {
  at<QCheckBox>(kNotes)->setChecked(true);
  at<QCheckBox>(kBirthdays)->setChecked(true);
  at<QRadioButton>(kFoldSheet)->click();
  EXPECT_FALSE(at<QCheckBox>(kNotes)->isChecked());
  EXPECT_FALSE(at<QCheckBox>(kBirthdays)->isChecked());
  EXPECT_FALSE(at<QCheckBox>(kNotes)->isEnabled());
  at<QRadioButton>(kList)->click();
  EXPECT_TRUE(at<QCheckBox>(kNotes)->isEnabled());
}

TEST_F(PrintDialog, ADayFieldShowsTheDayThatIsPrintedOrIsEmptiedWithAMessage) {
  const struct {
    const char* typed;
    const char* shown;
    const char* weekday;
  } cases[] = {{"31.04.2027", "01.05.2027", "Samstag   "},
               {"03.03.2027", "03.03.2027", "Mittwoch  "},
               {"32.01.2027", "", nullptr}};
  for (const auto& c : cases) {
    responder.clear();
    at<QLineEdit>(kFrom)->setFocus();
    at<QLineEdit>(kFrom)->setText(QString::fromLatin1(c.typed));
    QEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(at<QLineEdit>(kFrom), &focusOut);
    EXPECT_EQ(at<QLineEdit>(kFrom)->text(), QString::fromLatin1(c.shown)) << c.typed;
    if (c.weekday) {
      EXPECT_EQ(at<QLabel>(870)->text(), QString::fromLatin1(c.weekday)) << c.typed;
      EXPECT_EQ(responder.count(), 0u) << c.typed;
    } else {
      EXPECT_EQ(lastMessage(), code(dialogkit::kCodeInvalidDate)) << c.typed;
    }
  }
}

TEST_F(PrintDialog, WithoutAPrinterTheUserIsToldAndNothingIsSent) {
  selectRows(1, 3);
  at<QLineEdit>(kFrom)->setText(QStringLiteral("01.03.2027"));
  at<QLineEdit>(kTo)->setText(QStringLiteral("01.03.2027"));
  at<QPushButton>(1)->click();  // the question is answered No by default
  EXPECT_EQ(lastMessage(), QStringLiteral("Es ist kein Drucker eingerichtet. Als PDF-Datei speichern?"));
  ASSERT_TRUE(dialog->lastResult());
  EXPECT_EQ(dialog->lastResult()->code, kNoPrinter);
  EXPECT_EQ(queues.submitted, 0);
}

TEST_F(PrintDialog, AlsPdfSavesThePagesWhereTheUserChoseAndCancellingSavesNothing) {
  const platform::FileRequest asked{platform::FileAction::Save, QStringLiteral("Als PDF speichern"),
                                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                    QStringLiteral("termine.pdf"), QStringLiteral("PDF-Dateien (*.pdf)")};
  selectRows(1, 3);
  at<QLineEdit>(kFrom)->setText(QStringLiteral("01.03.2027"));
  at<QLineEdit>(kTo)->setText(QStringLiteral("02.03.2027"));
  responder.queueAnswer(platform::kIdYes);  // no printer: save as PDF instead
  at<QPushButton>(1)->click();
  at<QPushButton>(kAsPdf)->click();
  EXPECT_EQ(files.requests(), (std::vector{asked, asked})) << "both ways ask alike; both cancelled";
  EXPECT_EQ(responder.count(), 1u) << "a cancelled save says nothing";
  ASSERT_TRUE(dialog->lastResult());
  EXPECT_EQ(dialog->lastResult()->code, kNoPrinter) << "no job ran after the cancel";

  const QString pdf = QString::fromStdString((dir / "märz.pdf").string());
  files.queueAnswer(pdf);
  at<QPushButton>(kAsPdf)->click();
  ASSERT_TRUE(dialog->lastResult());
  EXPECT_EQ(dialog->lastResult()->code, kPrinted) << dialog->lastResult()->detail;
  QFile saved(pdf);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.read(5) == "%PDF-");
  EXPECT_EQ(responder.count(), 1u);
  EXPECT_TRUE(dialog->isEnabled());
}

}  // namespace
}  // namespace orbilo::printing
