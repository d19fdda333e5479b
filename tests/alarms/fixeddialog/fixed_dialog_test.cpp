// "Feste Termine": building, saving, checking, alarming, listing, deleting.
#include "alarms/fixeddialog/fixed_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <utility>

#include "alarms/settings/alarm_dialog.h"
#include "dialogkit/code_messages.h"
#include "dialogkit/standard_buttons.h"
#include "platform/qt/control_id.h"
#include "platform/qt/message_box.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/record_keys.h"
#include "records/fixed/fixed_records.h"
#include "tests/store/access/temp_store.h"
#include "tests/support/app_world.h"

namespace orbilo::alarms {
namespace {

using appointments::AppointmentRecord;

// The text the dialog shows for a message number, for comparison with what the responder received.
// A string_view need not end in a zero, so the length is passed along.
QString code(int c) {
  const std::string_view text = dialogkit::codeMessageText(c);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The defaults make a rule that can be saved: 07.03.1994 is a Monday, matching the mask, and the
// slots are 08.00 and 09.00 in the fixture's division. A test changes only what it is about.
struct Form {
  const char* text = "Teamsitzung";
  const char* first = "07.03.1994";
  const char* last = "30.03.1994";
  // Bit i stands for the i-th weekday counted from Monday, so 0x14 has bits 2 and 4 set and means
  // Wednesday and Friday.
  int mask = 0x01;  // Monday
  // Indexes into the slot list, where 0 is the Thema row and 1 the first time. A negative value
  // selects no slot at all.
  int firstSlot = 1;
  int lastSlot = 2;
  // Object and period are given as the control ids of their radio buttons; the object number is
  // also the one the store is asked for.
  int object = 851;
  int period = 611;
};

// Gives each test a new file, a known division and three named objects. Tests fill the dialog
// through its controls and then read the store itself, so that a correct list cannot hide a wrong
// record.
class FixedDialog : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override {
    openNewFile();
    setDivision(" 1.00", " 8.00", "12.00");  // Thema, 08.00 .. 12.00: slots 0..5
    // Names objects 851 to 853 as "Objekt 1" to "Objekt 3". Tests also use 856, which stands for
    // all objects.
    for (int code = 851; code <= 853; ++code) {
      AppointmentRecord name;
      name.setPrimaryKey(appointments::objectNameKey(code));
      ASSERT_TRUE(name.setText("Objekt " + std::to_string(code - 850)));
      put(name);
    }
  }
  // Sets every control, not only the changed ones, so a dialog that was filled before keeps
  // nothing of its earlier form.
  static void fill(FESTETERMINE& d, const Form& f) {
    platform::control<QLineEdit>(&d, kFixedText)->setText(QString::fromLatin1(f.text));
    platform::control<QLineEdit>(&d, kFixedFirstDay)->setText(QString::fromLatin1(f.first));
    platform::control<QLineEdit>(&d, kFixedLastDay)->setText(QString::fromLatin1(f.last));
    for (int i = 0; i < 7; ++i)
      platform::control<QCheckBox>(&d, kFixedMonday + i)->setChecked((f.mask >> i) & 1);
    auto* slotList = platform::control<QListWidget>(&d, kFixedSlots);
    // Selecting items adds to what is already selected, so the old selection has to go first.
    slotList->clearSelection();
    for (int s = f.firstSlot; s <= f.lastSlot && s >= 0; ++s) slotList->item(s)->setSelected(true);
    platform::control<QRadioButton>(&d, f.object)->setChecked(true);
    platform::control<QRadioButton>(&d, f.period)->setChecked(true);
  }
  // QAbstractButton covers push buttons, check boxes and radio buttons alike. The click is handled
  // before this returns, so results can be checked on the next line.
  static void click(QWidget& d, int id) { platform::control<QAbstractButton>(&d, id)->click(); }
  static QStringList listed(FESTETERMINE& d) {
    QStringList out;
    auto* list = platform::control<QListWidget>(&d, kFixedRules);
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // Reads from the store and not from the dialog's list.
  std::vector<FixedRow> stored(int object = 851) {
    return listFixedAppointments(state.access, state.appointmentStore, object);
  }
  // Acts on the alarm dialog once it runs, then lets it end.
  static void whenAlarmDialogRuns(const std::function<void(TEMP_ALARM&)>& act) {
    // Must be called before the click that opens the alarm dialog: that click does not return
    // until the dialog ends, and the timer fires in the dialog's own event loop. The action is
    // copied because it runs after this function has returned.
    QTimer::singleShot(0, [act] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TEMP_ALARM*>(w); dialog && dialog->isVisible()) return act(*dialog);
      // Reached only if no visible alarm dialog was found, since the loop returns as soon as it
      // has acted on one.
      ADD_FAILURE() << "the alarm dialog did not run";
    });
  }
};

TEST_F(FixedDialog, RefusalsKeepTheFormAndStoreNothing) {
  // Each row spoils one thing in an otherwise valid form. The after step is for what Form cannot
  // express: the gapped case selects slot 1 and then adds slot 4, leaving 2 and 3 out.
  const struct {
    const char* why;
    std::function<void(Form&)> change;
    QString message;
    std::function<void(FESTETERMINE&)> after = {};
  } cases[] = {
      {"no slot", [](Form& f) { f.firstSlot = -1; }, code(dialogkit::kCodeNoSlots)},
      {"no weekday", [](Form& f) { f.mask = 0; }, code(dialogkit::kCodeNoWeekday)},
      {"same day twice", [](Form& f) { f.last = "07.03.1994"; }, code(dialogkit::kCodeInvalidDate)},
      {"last before first", [](Form& f) { f.last = "06.03.1994"; }, code(dialogkit::kCodeInvalidDate)},
      {"no date", [](Form& f) { f.first = "32.13.1994"; }, code(dialogkit::kCodeInvalidDate)},
      {"no description", [](Form& f) { f.text = ""; }, code(dialogkit::kCodeNoTitle)},
      {"gapped slots", [](Form& f) { f.lastSlot = 1; }, kGappedSlotsMessage,
       [](FESTETERMINE& d) { platform::control<QListWidget>(&d, kFixedSlots)->item(4)->setSelected(true); }},
  };
  for (const auto& c : cases) {
    // A new dialog for each case, so that no input or selection carries over.
    FESTETERMINE dialog(state, nullptr);
    Form form;
    c.change(form);
    fill(dialog, form);
    if (c.after) c.after(dialog);
    // Clears earlier messages, so the count below belongs to this case alone.
    responder.clear();
    click(dialog, dialogkit::kIdSave);
    EXPECT_EQ(responder.countText(c.message), 1u) << c.why;
    EXPECT_TRUE(stored().empty()) << c.why;
    EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFixedText)->text(), QString::fromLatin1(form.text))
        << c.why;
  }
}

// Saves the same rule twice and then with another text, and only the first is stored: a different
// description alone does not make a different rule. Then a rule for all objects is added, to see
// how it is listed beside an object's own.
TEST_F(FixedDialog, SaveStoresOneRecordAndListsItWithItsPicture) {
  FESTETERMINE dialog(state, nullptr);
  fill(dialog, {});
  click(dialog, dialogkit::kIdSave);
  EXPECT_TRUE(platform::control<QLineEdit>(&dialog, kFixedText)->text().isEmpty()) << "form cleared";
  // The successful save emptied the form, so it has to be filled again before the next attempt.
  fill(dialog, {});
  click(dialog, dialogkit::kIdSave);
  Form changed;
  changed.text = "Nur der Text ist anders";
  fill(dialog, changed);
  click(dialog, dialogkit::kIdSave);
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored().front().rule.text(), "Teamsitzung");
  // The time comes from the first selected slot: slot 1 is 08.00, as slot 0 is the Thema row.
  EXPECT_EQ(stored().front().rule.timeText(), "08.00");
  EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("Teamsitzung")});
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFixedText)->text(),
            QStringLiteral("Nur der Text ist anders"))
      << "nothing stored, the form stays";

  Form all;
  all.text = "Alle: Betriebsversammlung";
  all.object = 856;
  fill(dialog, all);
  click(dialog, dialogkit::kIdSave);
  auto* list = platform::control<QListWidget>(&dialog, kFixedRules);
  // Saving for another object also moves the list to that object, where the rule counts as its
  // own.
  EXPECT_EQ(dialog.listedObject(), 856);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), FixedRow::kOwnKind);
  for (int object : {851, 852}) {
    platform::control<QRadioButton>(&dialog, object)->click();
    // Object 851 has its own rule and the one for all, 852 only the latter. The rule for all comes
    // last and is marked as such, though under 856 the same rule was an own one.
    ASSERT_EQ(list->count(), object == 851 ? 2 : 1) << object;
    const int last = list->count() - 1;
    EXPECT_EQ(list->item(last)->text(), QStringLiteral("Alle: Betriebsversammlung"));
    EXPECT_EQ(list->item(last)->data(Qt::UserRole).toInt(), FixedRow::kAllKind) << object;
  }
}

// Both rules begin at the Thema row on the same days and differ only in their last slot, 0 and 2.
// Each action must find its rule by the whole slot range; matching on the first slot alone could
// hit the wrong one.
TEST_F(FixedDialog, ThemaRulesAreSavedDeletedAndAlarmedEachOnItsOwn) {
  FESTETERMINE dialog(state, nullptr);
  Form a;
  a.text = "A: nur Thema";
  a.firstSlot = a.lastSlot = 0;
  Form b = a;
  b.text = "B: Thema bis 09.00";
  b.lastSlot = 2;
  fill(dialog, a);
  click(dialog, dialogkit::kIdSave);
  fill(dialog, b);
  click(dialog, dialogkit::kIdSave);
  ASSERT_EQ(listed(dialog),
            (QStringList{QStringLiteral("A: nur Thema"), QStringLiteral("B: Thema bis 09.00")}));

  fill(dialog, b);
  // Raises the days once before saving, so that the alarm word is no longer 0.
  whenAlarmDialogRuns([](TEMP_ALARM& alarm) {
    platform::control<QAbstractButton>(&alarm, kDaysUp)->click();
    platform::control<QAbstractButton>(&alarm, dialogkit::kIdSave)->click();
  });
  click(dialog, kFixedAlarm);
  // Compares two truth values, so it checks both that B has its alarm and that A was left without
  // one.
  for (const FixedRow& row : stored())
    EXPECT_EQ(row.rule.alarmWord() != 0, row.rule.text() == "B: Thema bis 09.00") << row.rule.text();

  platform::control<QListWidget>(&dialog, kFixedRules)->setCurrentRow(1);
  click(dialog, kFixedDelete);
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored().front().rule.text(), "A: nur Thema");
}

// The rule is not stored yet when the alarm button is pressed. Leaving the alarm dialog with Save
// stores it in either case, even if the choice was to clear the alarm.
TEST_F(FixedDialog, AlarmOnANewRuleListsItWhateverWasChosen) {
  // The pictures compared at the end of the loop come from here.
  state.loadRowBitmaps(1.0);
  for (int choice : {kAlarmSet, kAlarmClear}) {
    // The second choice gets its own empty file; otherwise the rule from the first would still be
    // stored. The division is set again for the new file.
    closeFile();
    openNewFile(choice == kAlarmSet ? "setzen" : "loeschen");
    setDivision(" 1.00", " 8.00", "12.00");
    FESTETERMINE dialog(state, nullptr);
    fill(dialog, {});
    whenAlarmDialogRuns([choice](TEMP_ALARM& alarm) {
      platform::control<QAbstractButton>(&alarm, choice)->click();
      platform::control<QAbstractButton>(&alarm, dialogkit::kIdSave)->click();
    });
    click(dialog, kFixedAlarm);
    ASSERT_EQ(stored().size(), 1u) << choice;
    EXPECT_EQ(stored().front().rule.alarmWord() != 0, choice == kAlarmSet);
    EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("Teamsitzung")}) << choice;
    EXPECT_TRUE(platform::control<QLineEdit>(&dialog, kFixedText)->text().isEmpty()) << choice;
    // The listed rule's picture carries the bell exactly when it has an alarm.
    const QListWidgetItem* item = platform::control<QListWidget>(&dialog, kFixedRules)->item(0);
    EXPECT_EQ(item->data(kAlarmedRole).toBool(), choice == kAlarmSet);
    const QImage plain = state.rowBitmaps.value(QStringLiteral("BFEST")).toImage();
    // The icon is brought to the size and format of the plain picture, because images in different
    // formats compare as unequal even when they look the same.
    const QImage shown = item->icon().pixmap(plain.size()).toImage().convertToFormat(plain.format());
    EXPECT_EQ(shown != plain, choice == kAlarmSet) << choice;
  }
}

// The counterpart of the test above: with the back button the new rule is neither stored nor
// cleared from the form, so the user can go on editing.
TEST_F(FixedDialog, AlarmDialogLeftWithoutSavingKeepsTheForm) {
  FESTETERMINE dialog(state, nullptr);
  fill(dialog, {});
  whenAlarmDialogRuns(
      [](TEMP_ALARM& alarm) { platform::control<QAbstractButton>(&alarm, dialogkit::kIdBack)->click(); });
  click(dialog, kFixedAlarm);
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFixedText)->text(), QStringLiteral("Teamsitzung"));
}

TEST_F(FixedDialog, SlotsBeyondIndex255AreRefused) {
  setDivision(" 0.05", " 0.00", "24.00");
  // Makes sure that item 260 exists. The list returns null for a row it does not have, and fill
  // would then use that null pointer.
  ASSERT_GT(state.slotCount, 260);
  FESTETERMINE dialog(state, nullptr);
  Form form;
  // Slot 260 can be selected in the list and is refused only on saving. Slot 255 is the highest
  // index accepted, and it is read back from the stored key to show that it was kept whole.
  form.firstSlot = form.lastSlot = 260;
  fill(dialog, form);
  click(dialog, dialogkit::kIdSave);
  EXPECT_EQ(responder.countText(kSlotBeyondRangeMessage), 1u);
  EXPECT_TRUE(stored().empty());
  form.firstSlot = form.lastSlot = 255;
  fill(dialog, form);
  click(dialog, dialogkit::kIdSave);
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(appointments::fixedRuleOf(stored().front().rule)->firstSlot, 255);
}

TEST_F(FixedDialog, DoubleClickShowsTheRuleAndOnlySlotsThatStillExist) {
  AppointmentRecord rule;
  // Object 852, Wednesday and Friday (0x14), 2 to 30 March 1994, every third week, slots 4 to 9.
  // The division ends at slot 5, so the rule reaches further than the day now does.
  appointments::buildFixedKey(rule, {852, 0x14, "19940302", "19940330", 3, 4, 9});
  rule.setTimeText("11.00");
  ASSERT_TRUE(rule.setText("Rundgang"));
  put(rule);
  FESTETERMINE dialog(state, nullptr);
  // Lists the rules of 852, so that row 0 is the one just stored.
  platform::control<QRadioButton>(&dialog, 852)->click();
  auto* list = platform::control<QListWidget>(&dialog, kFixedRules);
  ASSERT_EQ(list->count(), 1);
  dialog.showRow(0);
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFixedText)->text(), QStringLiteral("Rundgang"));
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFixedFirstDay)->text(), QStringLiteral("02.03.1994"));
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, kFixedLastDay)->text(), QStringLiteral("30.03.1994"));
  EXPECT_EQ(platform::control<QLabel>(&dialog, 870)->text().trimmed(), QStringLiteral("Mittwoch"));
  EXPECT_EQ(platform::control<QLabel>(&dialog, 872)->text(), QStringLiteral("10"));
  // The period 3 in the key corresponds to radio button 613.
  EXPECT_TRUE(platform::control<QRadioButton>(&dialog, 613)->isChecked());
  EXPECT_TRUE(platform::control<QRadioButton>(&dialog, 852)->isChecked());
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(platform::control<QCheckBox>(&dialog, kFixedMonday + i)->isChecked(), i == 2 || i == 4) << i;
  std::vector<int> selected;
  for (const QModelIndex& index :
       platform::control<QListWidget>(&dialog, kFixedSlots)->selectionModel()->selectedIndexes())
    selected.push_back(index.row());
  // The selection model promises no order, so the rows are sorted before comparing.
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<int>{4, 5})) << "slots 6 to 9 are not in the division";
}

TEST_F(FixedDialog, ABadDateIsReportedOnceWhenTheFieldIsLeft) {
  FESTETERMINE dialog(state, nullptr);
  auto* last = platform::control<QLineEdit>(&dialog, kFixedLastDay);
  last->setText(QStringLiteral("32.13.1994"));
  // The field loses the focus three times with the same wrong text, and only the first time gives
  // a message. The events are sent directly, so the test does not depend on a window having the
  // focus.
  for (int i = 0; i < 3; ++i) {
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(last, &out);
  }
  EXPECT_EQ(responder.countText(code(dialogkit::kCodeInvalidDate)), 1u);
  auto* first = platform::control<QLineEdit>(&dialog, kFixedFirstDay);
  first->setText(QStringLiteral("14.03.1994"));
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(first, &out);
  EXPECT_EQ(platform::control<QLabel>(&dialog, 870)->text().trimmed(), QStringLiteral("Montag"));
  // The total is still 1, so the valid date in the other field added no message of its own.
  EXPECT_EQ(responder.count(), 1u);
}

// A day just past the end of its month is carried into the next one: 31 April becomes 1 May, and
// 29 February 2027 becomes 1 March, as 2027 is no leap year. No message appears, unlike for
// 32.13., which is refused.
TEST_F(FixedDialog, ADayBeyondTheMonthsEndShowsAsTheDayItIs) {
  FESTETERMINE dialog(state, nullptr);
  for (const auto& [typed, real] :
       {std::pair{"31.04.2027", "01.05.2027"}, std::pair{"29.02.2027", "01.03.2027"}}) {
    auto* first = platform::control<QLineEdit>(&dialog, kFixedFirstDay);
    first->setText(QString::fromLatin1(typed));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(first, &out);
    EXPECT_EQ(first->text(), QString::fromLatin1(real)) << typed;
  }
  // Belongs to the last pair: 1 March 2027 is a Monday.
  EXPECT_EQ(platform::control<QLabel>(&dialog, 870)->text().trimmed(), QStringLiteral("Montag"));
  EXPECT_EQ(responder.count(), 0u);
}

TEST_F(FixedDialog, DeleteReachesTheDiskAndAMissingRuleIsReported) {
  FESTETERMINE dialog(state, nullptr);
  fill(dialog, {});
  click(dialog, dialogkit::kIdSave);
  auto* list = platform::control<QListWidget>(&dialog, kFixedRules);
  list->setCurrentRow(0);
  click(dialog, kFixedDelete);
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(orbilo::testing::openMark(base + ".dt"), 0) << "flushed at once";

  click(dialog, kFixedDelete);  // no selection: nothing
  EXPECT_EQ(responder.count(), 0u);
  fill(dialog, {});
  click(dialog, dialogkit::kIdSave);
  list->setCurrentRow(0);
  AppointmentRecord found;
  // Finding the record also makes it the current one. The delete below takes only the store
  // handle, so this search decides which record goes.
  ASSERT_TRUE(findFixedRecord(state.access, state.appointmentStore, stored().front().rule, found));
  ASSERT_EQ(state.access.recDelete(state.appointmentStore), 1);  // gone behind the dialog's back
  // The list still shows the rule, but the store no longer has it, so the dialog must say so
  // instead of deleting something else.
  click(dialog, kFixedDelete);
  EXPECT_EQ(responder.countText(code(dialogkit::kCodeNoRecord)), 1u);
}

TEST_F(FixedDialog, CheckReportsCollisionsForOneObjectAndForAll) {
  AppointmentRecord busy;
  busy.setDateText("19940321");  // a Monday of an on-week
  // 09.00 is slot 2 here and lies within the form's slots 1 to 2, so day and object decide whether
  // there is a collision.
  busy.setTimeText("09.00");
  ASSERT_TRUE(busy.setText("belegt"));
  appointments::buildAppointmentKey(busy, 853, 0, 2, 160);
  put(busy);
  // Counted from 7 March, every second week gives 7 and 21 March and meets the appointment, while
  // every third gives 7 and 28 March and passes it. Object 851 is free because the appointment
  // belongs to 853; a check for all objects (856) finds it.
  const struct {
    int object;
    int period;
    QString message;
  } cases[] = {
      {851, 612, code(dialogkit::kCodeFixedOk)},
      {853, 612, code(dialogkit::kCodeOverlap)},
      {856, 612, code(dialogkit::kCodeOverlap)},
      {853, 613, code(dialogkit::kCodeFixedOk)},  // every third week misses the 21st
  };
  FESTETERMINE dialog(state, nullptr);
  for (const auto& c : cases) {
    Form form;
    form.object = c.object;
    form.period = c.period;
    fill(dialog, form);
    responder.clear();
    click(dialog, kFixedCheck);
    EXPECT_EQ(responder.countText(c.message), 1u) << c.object << " " << c.period;
    // Fatal, because the next check takes the first request.
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.requests().front().style, c.message == code(dialogkit::kCodeFixedOk)
                                                      ? platform::kStyleInformation
                                                      : platform::kStyleExclamation)
        << "a success under the information icon, a collision under the exclamation mark";
  }
  EXPECT_TRUE(stored().empty()) << "Check stores nothing";
}

TEST_F(FixedDialog, EveryRuleIsListedHoweverFewSlotsTheDayHas) {
  // Leaves only the Thema row and three times, far fewer than the 40 rules, so a list bounded by
  // the number of slots would come out short.
  setDivision(" 1.00", " 8.00", "10.00");
  const int plannerRowsBefore = static_cast<int>(state.plannerRows.size());
  for (int i = 0; i < 40; ++i) {
    AppointmentRecord rule;
    appointments::buildFixedKey(rule, {856, 0x01, "19940307", "19940330", 1, 1, 1 + i % 2});
    // Overwrites the last two digits of the first day in the key with i, from 00 to 39, so that
    // all 40 keys differ. For i = 37 the day reads 37, which is no calendar date; it only has to
    // be distinct.
    rule.primaryKeyBytes()[6 + 7] = static_cast<std::uint8_t>('0' + i % 10);  // vary the first day
    rule.primaryKeyBytes()[6 + 6] = static_cast<std::uint8_t>('0' + i / 10);
    ASSERT_TRUE(rule.setText("Regel " + std::to_string(i)));
    put(rule);
  }
  FESTETERMINE dialog(state, nullptr);
  // The dialog fills its list when it is built, and the rules for all objects appear without any
  // object being clicked.
  EXPECT_EQ(listed(dialog).size(), 40);
  EXPECT_EQ(static_cast<int>(state.plannerRows.size()), plannerRowsBefore)
      << "the planner's rows are its own";
}

}  // namespace
}  // namespace orbilo::alarms
