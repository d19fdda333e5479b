// "Termineingabe": saving over several slots, the overwrite question, topic,
// note, the step buttons, and the overwrite that must hit the right record
// whatever ran while the question was open.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "alarms/settings/alarm_dialog.h"
#include "appointments/dialogs/appointment_entry_dialog.h"
#include "appointments/dialogs/entry_save.h"
#include "dialogkit/standard_buttons.h"
#include "platform/qt/control_id.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "tests/support/app_world.h"
#include "tests/support/modal_dialogs.h"

namespace orbilo::appointments {
namespace {

using orbilo::testing::AppWorldTest;

// Day 31.12.2001 (a Monday), object 851: keys "200112310851" + label.
const std::string kDay = "20011231";
// For "09.00" this gives "20011231085109.00". A trailing N on the label, as in "09.00N", names the
// slot's note, which is a record of its own.
std::string key(const std::string& label) { return kDay + "0851" + label; }

class AppointmentEntry : public AppWorldTest {
 protected:
  // The rows are filled from the slots, so the division has to be stored first. Row numbers follow
  // from it: 0 is Thema, 1 is 08.00, 2 is 09.00, up to 10 for 17.00.
  void SetUp() override {
    openNewFile();
    setDivision(" 1.00", " 8.00", "17.00");  // Thema, 08.00 .. 17.00
    fillRowsWithSlots();
  }
  // Selects the rows of the labels, the first one focused.
  void select(std::initializer_list<int> rows) {
    // An empty list means no selection and a focus of -1; the row numbers are not checked here.
    planner.selected.assign(rows);
    planner.focused = planner.selected.empty() ? -1 : planner.selected.front();
  }
  template <class T>
  T* field(TERMINEINGABE& dialog, int id) {
    return platform::control<T>(&dialog, id);
  }
  // The button's slots run before click returns, so a test can read the stored records on the next
  // line.
  void click(TERMINEINGABE& dialog, int id) { field<QPushButton>(dialog, id)->click(); }
};

TEST_F(AppointmentEntry, ThreeFreeSlotsGetOneRecordEach) {
  select({2, 3, 4});  // 09.00, 10.00, 11.00
  TERMINEINGABE dialog(state, nullptr);
  EXPECT_EQ(field<QLineEdit>(dialog, 970)->text(), "09.00");
  EXPECT_EQ(field<QLineEdit>(dialog, 972)->text(), "11.00");
  field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Besprechung Müller"));
  field<QRadioButton>(dialog, 162)->setChecked(true);
  click(dialog, 250);

  for (const char* label : {"09.00", "10.00", "11.00"}) {
    const auto rec = read(key(label));
    ASSERT_TRUE(rec) << label;
    EXPECT_EQ(rec->textUtf8(), "Besprechung Müller") << label;
    EXPECT_EQ(rec->priorityByte(), 162) << label;
    // The slot index is looked up for each label, so a run that gave all three records the first
    // slot's index would fail here.
    EXPECT_EQ(rec->slotIndexByte(), slotIndexOf(state.slotLabels, label)) << label;
    EXPECT_EQ(rec->timeText(), label);
    EXPECT_EQ(rec->alarmWord(), 0u);
  }
  EXPECT_FALSE(read(key("08.00")));
  EXPECT_FALSE(read(key("12.00")));
  EXPECT_EQ(responder.count(), 0u);
  // One refill for the whole save, not one for each of the three records.
  EXPECT_EQ(planner.rowRefills, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Every occupied slot of the span is asked about on its own, and the run
// goes on after each answer: Ja overwrites it, Nein keeps it, and the kept
// ones are named at the end.
TEST_F(AppointmentEntry, EveryOccupiedSlotIsAskedAboutAndTheRunGoesOn) {
  struct Case {
    int object;
    int answerAt10, answerAt11;
    const char *textAt10, *textAt11;
    const char* keptMessage;  // "" for none
  };
  const Case cases[] = {
      {852, platform::kIdYes, platform::kIdYes, "Neu", "Neu", ""},
      {853, platform::kIdNo, platform::kIdYes, "Zahnarzt", "Neu",
       "Diese Zeitabschnitte behalten ihren bisherigen Text: 10.00"},
      {854, platform::kIdNo, platform::kIdNo, "Zahnarzt", "Physio",
       "Diese Zeitabschnitte behalten ihren bisherigen Text: 10.00, 11.00"},
  };
  for (const Case& c : cases) {
    const std::string prefix = kDay + "0" + std::to_string(c.object);
    putAppointment(kDay, "10.00", "Zahnarzt", 161, 0, c.object);
    putAppointment(kDay, "11.00", "Physio", 161, 0, c.object);
    responder.clear();
    responder.queueAnswer(c.answerAt10);
    responder.queueAnswer(c.answerAt11);
    planner.object = c.object;
    select({2, 3, 4, 5});  // 09.00 .. 12.00
    TERMINEINGABE dialog(state, nullptr);
    field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Neu"));
    click(dialog, 250);

    const std::size_t expected = std::string(c.keptMessage).empty() ? 2u : 3u;
    ASSERT_EQ(responder.count(), expected) << c.object;
    EXPECT_EQ(responder.requests()[0].text,
              QString::fromUtf8("Text für den Zeitabschnitt überschreiben\n\n10.00: „Zahnarzt“"));
    EXPECT_EQ(responder.requests()[0].caption, "10.00");
    EXPECT_EQ(responder.requests()[0].style, platform::kStyleQuestionDefaultNo);
    EXPECT_EQ(responder.requests()[1].caption, "11.00");
    if (expected == 3u) {
      EXPECT_EQ(responder.requests()[2].text, QString::fromUtf8(c.keptMessage));
    }
    EXPECT_EQ(read(prefix + "09.00")->textUtf8(), "Neu");
    EXPECT_EQ(read(prefix + "10.00")->textUtf8(), c.textAt10);
    EXPECT_EQ(read(prefix + "11.00")->textUtf8(), c.textAt11);
    EXPECT_EQ(read(prefix + "12.00")->textUtf8(), "Neu") << "the slot after the occupied ones is stored";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
}

TEST_F(AppointmentEntry, OverwriteKeepsTheStoredAlarm) {
  putAppointment(kDay, "09.00", "Alt", 160, 0x00106258u);
  responder.queueAnswer(platform::kIdYes);
  select({2});
  TERMINEINGABE dialog(state, nullptr);
  field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Neu"));
  click(dialog, 250);
  const auto rec = read(key("09.00"));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->textUtf8(), "Neu");
  // The dialog was given no alarm, so the word has to come from the stored record; comparing it
  // whole covers each of its parts.
  EXPECT_EQ(rec->alarmWord(), 0x00106258u);
}

// While the question is open the timer's alarm search reads other records:
// the store's current record moves and the shared buffers are reused.
class BusyTimerResponder final : public platform::MessageBoxResponder {
 public:
  explicit BusyTimerResponder(shell::AppState& state) : state_(state) {}
  int answer(const platform::MessageRequest& request) override {
    requests.push_back(request);
    // Puts the 15.00 record into both shared buffers and makes it the store's current one. A save
    // that went on with either after the question would write over 15.00 instead of 09.00.
    state_.workRecord.clear();
    state_.workRecord.setPrimaryKey(key("15.00"));
    EXPECT_GE(state_.access.select(state_.appointmentStore, kPrimaryIndex), 0);
    EXPECT_EQ(state_.access.recRead(state_.appointmentStore, state_.workRecord.data()), 1);
    state_.probeRecord = state_.workRecord;
    return platform::kIdYes;
  }
  // Kept here because this responder stands in for the fixture's, which sees none of these
  // questions.
  std::vector<platform::MessageRequest> requests;

 private:
  shell::AppState& state_;
};

TEST_F(AppointmentEntry, OverwriteAfterTheQuestionHitsTheAskedAboutRecord) {
  putAppointment(kDay, "09.00", "Termin um neun", 160);
  putAppointment(kDay, "15.00", "Termin um drei", 163);
  // The last argument makes it a note. Its priority 170 is the appointment's 160 plus ten.
  putAppointment(kDay, "09.00", "Notiz um neun", 170, 0, 851, true);
  BusyTimerResponder busy(state);
  platform.messageBoxes().setResponder(&busy);
  select({2});
  {
    TERMINEINGABE dialog(state, nullptr);
    field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Neuer Text"));
    field<QPlainTextEdit>(dialog, 300)->setPlainText(QStringLiteral("Neue Notiz"));
    click(dialog, 250);
  }
  // Done before busy goes out of scope, as the message boxes were given only its address.
  platform.messageBoxes().setResponder(&responder);

  // The note's question comes first, the appointment's second. Each is followed by its own
  // overwrite, so the buffers are disturbed twice.
  ASSERT_EQ(busy.requests.size(), 2u);
  EXPECT_EQ(busy.requests[0].text, overwriteQuestion(kOverwriteNoteQuestion, "09.00", "Notiz um neun"));
  EXPECT_EQ(read(key("09.00"))->textUtf8(), "Neuer Text");
  EXPECT_EQ(read(key("09.00N"))->textUtf8(), "Neue Notiz");
  const auto other = read(key("15.00"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->textUtf8(), "Termin um drei") << "the record the timer moved to is untouched";
  EXPECT_EQ(other->priorityByte(), 163);
  EXPECT_EQ(recordCount(), 4) << "division, two appointments, one note";
}

TEST_F(AppointmentEntry, TopicIsStoredUnderThema) {
  select({0});
  TERMINEINGABE dialog(state, nullptr);
  EXPECT_EQ(field<QLineEdit>(dialog, 970)->text(), "Thema");
  field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Inventur"));
  field<QPlainTextEdit>(dialog, 300)->setPlainText(QStringLiteral("Listen mitbringen"));
  click(dialog, 250);
  const auto topic = read(key("Thema"));
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->textUtf8(), "Inventur");
  // Thema has no priority choice: the record gets 0 although a radio button is set, and its note
  // gets 0 too, without the ten added for ordinary slots.
  EXPECT_EQ(topic->priorityByte(), 0);
  EXPECT_EQ(topic->slotIndexByte(), 0);
  const auto note = read(key("ThemaN"));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->textUtf8(), "Listen mitbringen");
  EXPECT_EQ(note->priorityByte(), 0);
  EXPECT_FALSE(read(key("08.00")));
}

TEST_F(AppointmentEntry, NoteAloneIsStoredForTheFirstSlotWithPriorityPlusTen) {
  select({2, 3});
  TERMINEINGABE dialog(state, nullptr);
  field<QPlainTextEdit>(dialog, 300)->setPlainText(QStringLiteral("Unterlagen"));
  click(dialog, 250);
  const auto note = read(key("09.00N"));
  ASSERT_TRUE(note);
  // The preset priority 160 plus ten. Two rows are selected, but only the first receives the note.
  EXPECT_EQ(note->priorityByte(), 170);
  EXPECT_FALSE(read(key("09.00"))) << "an empty text saves no appointment";
  EXPECT_FALSE(read(key("10.00N")));
}

TEST_F(AppointmentEntry, OpensOnTheFocusedRowsStoredTexts) {
  putAppointment(kDay, "11.00", "Steuerberater", 163);
  putAppointment(kDay, "11.00", "Belege", 173, 0, 851, true);
  select({4});
  TERMINEINGABE dialog(state, nullptr);
  EXPECT_EQ(field<QLineEdit>(dialog, 858)->text(), "Steuerberater");
  EXPECT_EQ(field<QPlainTextEdit>(dialog, 300)->toPlainText(), "Belege");
  EXPECT_TRUE(field<QRadioButton>(dialog, 163)->isChecked());
  // Read through the property system, so the test does not depend on the class of the widget that
  // shows the object's name.
  EXPECT_EQ(platform::control<QWidget>(&dialog, 806)->property("text").toString(), "Büro");
}

// A span selected from 10.00 with a click on 12.00 last: the fields show
// what "Von" holds, not the empty row that has the focus, and the day.
TEST_F(AppointmentEntry, SpanIsPrefilledFromItsFirstSlotAndNamesTheDay) {
  putAppointment(kDay, "10.00", "Zahnarzt", 162);
  putAppointment(kDay, "10.00", "Karte mitnehmen", 172, 0, 851, true);
  planner.selected = {3, 4, 5};  // 10.00 .. 12.00
  planner.focused = 5;
  TERMINEINGABE dialog(state, nullptr);
  EXPECT_EQ(field<QLineEdit>(dialog, 970)->text(), "10.00");
  EXPECT_EQ(field<QLineEdit>(dialog, 858)->text(), "Zahnarzt");
  EXPECT_EQ(field<QPlainTextEdit>(dialog, 300)->toPlainText(), "Karte mitnehmen");
  EXPECT_TRUE(field<QRadioButton>(dialog, 162)->isChecked());
  EXPECT_EQ(platform::control<QWidget>(&dialog, 807)->property("text").toString(), "Montag, 31.12.2001");
}

TEST_F(AppointmentEntry, WithoutSelectionSpansTheFirstTwoSlots) {
  select({});
  TERMINEINGABE dialog(state, nullptr);
  // Thema is passed over: with nothing selected the span begins at the first slot that has a time.
  EXPECT_EQ(field<QLineEdit>(dialog, 970)->text(), "08.00");
  EXPECT_EQ(field<QLineEdit>(dialog, 972)->text(), "09.00");
  EXPECT_TRUE(field<QRadioButton>(dialog, 160)->isChecked());
}

TEST_F(AppointmentEntry, BirthdayRowsInTheSelectionAreSkipped) {
  // Rows: Thema, a birthday (no label), 08.00, 09.00, ...
  state.plannerRows.insert(state.plannerRows.begin() + 1, shell::PlannerRow{"Anna Berger", "", {}, 3});
  // The row count is held apart from the vector and has to be raised along with the insertion.
  ++state.plannerRowCount;
  struct Case {
    std::vector<int> rows;
    const char* from;
    const char* to;
  };
  // The first case ends on the birthday, so the span shrinks to Thema alone. The second has its
  // focus on the birthday and starts at the next row with a label, 08.00.
  for (const Case& c : {Case{{0, 1}, "Thema", "Thema"}, Case{{1, 2, 3}, "08.00", "09.00"}}) {
    planner.selected = c.rows;
    planner.focused = c.rows.front();
    TERMINEINGABE dialog(state, nullptr);
    EXPECT_EQ(field<QLineEdit>(dialog, 970)->text(), c.from);
    EXPECT_EQ(field<QLineEdit>(dialog, 972)->text(), c.to);
  }
}

TEST_F(AppointmentEntry, StepButtonsStayWithinTheDay) {
  select({1});  // 08.00, the start of the day
  TERMINEINGABE dialog(state, nullptr);
  click(dialog, 950);
  EXPECT_EQ(field<QLineEdit>(dialog, 970)->text(), "08.00") << "not before the start of the day";
  for (int i = 0; i < 12; ++i) click(dialog, 953);
  EXPECT_EQ(field<QLineEdit>(dialog, 972)->text(), "17.00") << "not after the last slot";
  click(dialog, 951);
  EXPECT_EQ(field<QLineEdit>(dialog, 970)->text(), "09.00") << "the form of the slot labels";
  click(dialog, 952);
  EXPECT_EQ(field<QLineEdit>(dialog, 972)->text(), "16.00");
}

TEST_F(AppointmentEntry, AlarmButtonStoresTheFocusedRowsAppointmentWithItsAlarm) {
  select({3});  // 10.00
  TERMINEINGABE dialog(state, nullptr);
  // The dialog has to be visible first, or isHidden could not tell a closed entry from one that
  // was never shown.
  dialog.show();
  click(dialog, kAlarmButton);  // no text yet: nothing happens
  EXPECT_FALSE(dialog.isHidden());
  field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Physiotherapie"));
  field<QRadioButton>(dialog, 163)->setChecked(true);
  testing::ModalDialogs dialogs;
  // Registered before the click, because the click does not return until the alarm dialog is
  // closed. One step on the days button makes the day count 1, which the stored word shows below.
  dialogs.then("ALARM", [](QWidget* alarm) {
    platform::control<QPushButton>(alarm, alarms::kDaysUp)->click();
    platform::control<QPushButton>(alarm, dialogkit::kIdSave)->click();
  });
  click(dialog, kAlarmButton);
  dialogs.finish();
  const auto rec = read(key("10.00"));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->textUtf8(), "Physiotherapie");
  EXPECT_EQ(rec->priorityByte(), 163);
  EXPECT_EQ(rec->slotIndexByte(), 3);
  EXPECT_EQ(AlarmWord(rec->alarmWord()).daysBefore(), 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << "an alarm set closes the entry";
  EXPECT_EQ(planner.rowRefills, 1);
}

// A birthday row carries no slot label; a key built from it would hold an
// alarm that no planner row ever shows or deletes.
TEST_F(AppointmentEntry, AlarmOnARowThatIsNoSlotIsRefused) {
  shell::PlannerRow birthday;
  birthday.rowText = "Berger, Anna";
  birthday.rowKind = shell::kRowBirthday;
  state.plannerRows.insert(state.plannerRows.begin() + 1, birthday);
  ++state.plannerRowCount;
  select({1});
  TERMINEINGABE dialog(state, nullptr);
  dialog.show();
  field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Blumen"));
  bool alarmShown = false;
  // If an alarm dialog did open, its event loop would fire this timer, which notes the dialog and
  // closes it; without that the click would never return and the test would hang.
  QTimer::singleShot(0, [&] {
    if (QWidget* alarm = QApplication::activeModalWidget()) {
      alarmShown = true;
      platform::control<QPushButton>(alarm, 250)->click();
    }
  });
  click(dialog, kAlarmButton);
  // With no dialog the timer is still pending. It runs here, while the flag it refers to is in
  // scope.
  QCoreApplication::processEvents();
  EXPECT_FALSE(alarmShown);
  EXPECT_EQ(recordCount(), 1) << "only the division";
  EXPECT_FALSE(dialog.isHidden());
}

// Whatever the shared buffers last held (the timer's alarm search reads
// records with alarms into them), a record that is new starts without one.
TEST_F(AppointmentEntry, NewRecordsCarryNoAlarmFromTheSharedBuffers) {
  putAppointment(kDay, "15.00", "Mit Alarm", 160, 0x00106258u);
  const auto alarmed = read(key("15.00"));
  ASSERT_EQ(alarmed->alarmWord(), 0x00106258u);
  select({2, 3});
  TERMINEINGABE dialog(state, nullptr);
  field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Neu"));
  field<QPlainTextEdit>(dialog, 300)->setPlainText(QStringLiteral("Notiz"));
  // The timer's search ran while the dialog was open: both buffers hold the
  // alarmed record when Sichern probes the new slots (a key not found leaves
  // the rest of the buffer as it was).
  state.workRecord = *alarmed;
  state.probeRecord = *alarmed;
  click(dialog, 250);
  for (const char* k : {"09.00", "09.00N", "10.00"}) {
    const auto rec = read(key(k));
    ASSERT_TRUE(rec) << k;
    EXPECT_EQ(rec->alarmWord(), 0u) << k;
  }
}

// A date the planner accepts beyond the month's end names the next day:
// what is entered goes under that day, the one the user sees.
TEST_F(AppointmentEntry, ImpossibleDateIsStoredUnderTheDayItNames) {
  // Each date lies one day past the end of its month: 31.04. becomes 01.05., and 29.02.2027
  // becomes 01.03. because 2027 is no leap year.
  const struct {
    const char* typed;
    const char* sortDay;
  } cases[] = {{"31.04.2027", "20270501"}, {"29.02.2027", "20270301"}, {"31.06.2027", "20270701"}};
  for (const auto& c : cases) {
    planner.date = QString::fromLatin1(c.typed);
    select({2});
    TERMINEINGABE dialog(state, nullptr);
    field<QLineEdit>(dialog, 858)->setText(QStringLiteral("Termin"));
    click(dialog, 250);
    const auto rec = read(std::string(c.sortDay) + "0851" + "09.00");
    ASSERT_TRUE(rec) << c.typed;
    EXPECT_EQ(rec->dateText(), c.sortDay);
    const std::string typed(c.typed);
    // Rearranges day.month.year as typed, without correcting it: 31.04.2027 gives 20270431, a key
    // under which nothing may be stored.
    const std::string typedDay = typed.substr(6, 4) + typed.substr(3, 2) + typed.substr(0, 2);
    EXPECT_FALSE(read(typedDay + "0851" + "09.00")) << "nothing under the day " << typedDay;
  }
}

TEST_F(AppointmentEntry, EmptyOrInvalidPlannerDateIsRefused) {
  // 30.02.2002 lies two days past the end of February and is refused, while the dates of the test
  // before, one day past, are accepted.
  for (const char* date : {"", "30.02.2002"}) {
    responder.clear();
    planner.date = QString::fromLatin1(date);
    select({2});
    TERMINEINGABE dialog(state, nullptr);
    field<QLineEdit>(dialog, 858)->setText(QStringLiteral("X"));
    click(dialog, 250);
    // One message for each attempt, and the save stops before any record is written.
    ASSERT_EQ(responder.count(), 1u) << date;
    EXPECT_EQ(responder.requests()[0].text, "Datum ungültig!");
    EXPECT_EQ(recordCount(), 1) << "only the division";
  }
}

TEST_F(AppointmentEntry, TextsOutsideTheFilesCodePageAreRefusedAtEntry) {
  select({2});
  TERMINEINGABE dialog(state, nullptr);
  auto* text = field<QLineEdit>(dialog, 858);
  text->setText(QStringLiteral("Café"));
  // The accented letter is accepted, the telephone sign is not. The whole new text is refused, so
  // the field goes back to its last accepted content instead of losing just the one character.
  text->setText(QStringLiteral("Café ☎"));
  EXPECT_EQ(text->text(), "Café");
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_TRUE(responder.requests()[0].text.contains(QStringLiteral("„☎“")));
  auto* note = field<QPlainTextEdit>(dialog, 300);
  note->setPlainText(QString(120, QLatin1Char('x')));
  // A note that is too long is cut, not refused: 108 of the 120 characters stay. The appointment's
  // text has its own limit, 109.
  EXPECT_EQ(note->toPlainText().size(), 108);
  EXPECT_EQ(text->maxLength(), 109);
}

// Where `widget` lies in reading order against `other`: the children of
// their nearest common ancestor that hold them are compared, so a group is
// read whole before the group to its right. Side by side (their heights
// overlap) the left one comes first, else the upper one.
bool readsBefore(const QWidget* widget, const QWidget* other) {
  const auto chain = [](const QWidget* w) {
    std::vector<const QWidget*> up;
    for (; w; w = w->parentWidget()) up.insert(up.begin(), w);
    return up;
  };
  const auto a = chain(widget), b = chain(other);
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() || i == b.size()) return i == a.size();
  const QRect ra = a[i]->geometry(), rb = b[i]->geometry();
  const bool sideBySide = ra.top() < rb.bottom() && rb.top() < ra.bottom();
  return sideBySide ? ra.left() < rb.left() : ra.top() < rb.top();
}

// Tab walks the dialog as it reads, left to right and top to bottom, reaches
// every control that takes the keyboard, and Shift+Tab walks it back.
TEST_F(AppointmentEntry, TabWalksEveryControlInReadingOrder) {
  select({2, 3});
  TERMINEINGABE dialog(state, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QWidget* first = field<QLineEdit>(dialog, 858);
  ASSERT_EQ(QApplication::focusWidget(), first) << "the dialog opens on the short text";
  std::vector<QWidget*> walked{first};
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == first) break;
    walked.push_back(QApplication::focusWidget());
  }
  ASSERT_EQ(QApplication::focusWidget(), first) << "Tab comes round to the short text again";
  QStringList names;
  for (const QWidget* w : walked) names << w->objectName();
  for (std::size_t i = 1; i < walked.size(); ++i)
    EXPECT_TRUE(readsBefore(walked[i - 1], walked[i]))
        << walked[i - 1]->objectName().toStdString() << " before " << walked[i]->objectName().toStdString()
        << " in " << names.join(QLatin1Char(' ')).toStdString();

  // Every control the keyboard can use: of a group of radio buttons the
  // checked one, which the arrow keys move on from.
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()) continue;
    if (const auto* radio = qobject_cast<QRadioButton*>(w); radio && !radio->isChecked()) continue;
    EXPECT_NE(std::find(walked.begin(), walked.end(), w), walked.end())
        << w->objectName().toStdString() << " is never reached, in "
        << names.join(QLatin1Char(' ')).toStdString();
  }

  std::vector<QWidget*> back;
  for (std::size_t i = 0; i < walked.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    back.insert(back.begin(), QApplication::focusWidget());
  }
  EXPECT_EQ(back, walked) << "Shift+Tab walks the same way back";
}

}  // namespace
}  // namespace orbilo::appointments
