// A save the appointment file refuses (a disk gone away) is told by the
// access layer; the dialog then stays open with what was typed. After a
// failed write the file vouches for nothing it holds until it is repaired
// and opened again, so a second "Speichern" with the disk back is refused
// the same way instead of reporting a save that would not outlive a crash;
// once the file is opened again, the next "Speichern" stores it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "appointments/dayrows/slot_labels.h"
#include "appointments/dialogs/appointment_entry_dialog.h"
#include "appointments/dialogs/object_names_dialog.h"
#include "appointments/dialogs/time_division_dialog.h"
#include "platform/qt/control_id.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "tests/store/engine/faulty_file_system.h"
#include "tests/support/fake_planner.h"
#include "tests/support/sandbox.h"

namespace orbilo::appointments {
namespace {

const QString kSaveFailed = QStringLiteral("Datensatz konnte nicht gespeichert werden!");

class FailedSave : public ::testing::Test {
 protected:
  FailedSave() {
    platform.messageBoxes().setResponder(&responder);
    state.planner = &planner;
    planner.appState = &state;
    // A store whose disk failed under it keeps its open mark until it is
    // repaired: it is left behind as a damaged one.
    base = (orbilo::testing::freshDirectory("damaged-failed-save") / "termine").string();
    EXPECT_EQ(createAppointmentStore(state.engine, base), 1);
    state.appointmentStore = state.access.recOpen(base);
    EXPECT_GT(state.appointmentStore, 0);
  }
  ~FailedSave() override {
    files.failEverything(false);
    if (state.appointmentStore > 0) (void)state.access.recClose(state.appointmentStore);  // the disk is back
    platform.messageBoxes().setResponder(nullptr);
  }

  // Stores the division " 1.00", " 8.00", "17.00" and loads its labels.
  void setDivision() {
    AppointmentRecord rec;
    makeTimeDivisionRecord(rec, {" 1.00", " 8.00", "17.00"});
    AppointmentRecord probe;
    ASSERT_EQ(writeOrAdd(state.access, state.appointmentStore, rec, probe), 1);
    auto labels = slotLabelsFromTexts({" 1.00", " 8.00", "17.00"});
    ASSERT_TRUE(labels);
    state.setSlotLabels(*labels);
  }
  bool stored(const std::string& key) {
    AppointmentRecord rec;
    rec.setPrimaryKey(key);
    (void)state.access.select(state.appointmentStore, kPrimaryIndex);  // the file has it
    return state.access.recRead(state.appointmentStore, rec.data()) == 1;
  }
  // The disk is back, but the open file stays refused: a second save is
  // told as the first was, and the text stays.
  void diskBackSecondTryIsRefused(QDialog& dialog) {
    files.failEverything(false);
    responder.clear();
    clickSave(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "a save that would not outlive a crash was reported";
    EXPECT_EQ(responder.countText(kSaveFailed), 1u);
  }
  // Repaired and opened again, the file takes the next save.
  void repairAndReopen() {
    files.failEverything(false);
    // Its last flush failed, so the close says so; the repair mends the mark.
    EXPECT_EQ(state.engine.btClose(state.appointmentStore), -1);
    ASSERT_EQ(state.engine.btRepair(base), 1);
    state.appointmentStore = state.access.recOpen(base);
    ASSERT_GT(state.appointmentStore, 0);
    responder.clear();
  }
  static void clickSave(QWidget& dialog) { platform::control<QPushButton>(&dialog, 250)->click(); }

  store::testing::FaultyFileSystem files;
  calendar::ManualClock clock{calendar::LocalDateTime{2001, 12, 31, 10, 0, 0}};
  platform::PlatformServices platform;
  platform::ScriptedResponder responder;
  shell::AppState state{clock, platform, files};
  std::string base;
  orbilo::testing::FakePlanner planner;
};

TEST_F(FailedSave, EntryStaysOpenWithItsTextAndTheSecondTryStoresEverySlot) {
  setDivision();
  planner.selected = {2, 3, 4};  // 09.00 .. 11.00
  planner.focused = 2;
  state.plannerRowCount = 0;
  for (const std::string& label : state.slotLabels) {
    state.plannerRows[static_cast<std::size_t>(state.plannerRowCount++)].rowLabel = label;
  }
  TERMINEINGABE dialog(state, nullptr);
  auto* text = platform::control<QLineEdit>(&dialog, 858);
  text->setText(QStringLiteral("Besprechung"));

  files.failEverything(true);
  clickSave(dialog);
  EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog closed over a save that failed";
  EXPECT_EQ(text->text(), "Besprechung");
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, 970)->text(), "09.00") << "Von names the slot not stored";
  EXPECT_EQ(responder.countText(kSaveFailed), 1u) << "one failure, one message: the loop stops";

  repairAndReopen();
  clickSave(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(responder.count(), 0u);
  for (const char* label : {"09.00", "10.00", "11.00"})
    EXPECT_TRUE(stored(std::string("200112310851") + label));
}

TEST_F(FailedSave, TimeDivisionIsNeitherUsedNorClosedWhenTheFileRefusesIt) {
  ZEITRAUM dialog(state, nullptr);
  files.failEverything(true);
  clickSave(dialog);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(responder.countText(kSaveFailed), 1u);
  EXPECT_EQ(state.slotCount, 0) << "a division the file does not hold must not be in use";

  diskBackSecondTryIsRefused(dialog);
  EXPECT_EQ(state.slotCount, 0);
  repairAndReopen();
  clickSave(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_GT(state.slotCount, 1);
  EXPECT_TRUE(stored(std::string(kTimeDivisionKey)));
}

TEST_F(FailedSave, ObjectNamesStayTypedUntilTheFileTakesThem) {
  NAMEN dialog(state, nullptr);
  platform::control<QLineEdit>(&dialog, 851)->setText(QStringLiteral("Praxis"));
  platform::control<QLineEdit>(&dialog, 852)->setText(QStringLiteral("Labor"));
  files.failEverything(true);
  clickSave(dialog);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(responder.countText(kSaveFailed), 1u);
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, 852)->text(), "Labor");

  diskBackSecondTryIsRefused(dialog);
  EXPECT_EQ(platform::control<QLineEdit>(&dialog, 852)->text(), "Labor");
  repairAndReopen();
  clickSave(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(stored("880"));
  EXPECT_TRUE(stored("881"));
}

}  // namespace
}  // namespace orbilo::appointments
