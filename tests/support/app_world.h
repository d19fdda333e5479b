#pragma once
// The program's world for a test: the application state over a fresh
// directory that is the current one while the world lives, a clock that
// stands still, message boxes answered by a ScriptedResponder and file
// dialogs by a ScriptedFileChooser (nothing is ever shown), a stand-in for the day planner, and helpers that
// write the appointment and address records the way the program's dialogs do.
//
// AppWorld is a plain object for tests that build one in their body or
// fixture; like the program before its planner window opens, it starts
// without a planner. AppWorldTest is the same world as a GoogleTest fixture
// for the dialog tests, with the stand-in `planner` as the day planner, so
// that a test reaches the members by name.
//
// Each world has its own settings block (orbilo.settings) and profile
// (win.ini) in its directory, so no test sees what another one saved.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "tests/support/appointment_writer.h"
#include "tests/support/fake_planner.h"

namespace orbilo::testing {

class AppWorld {
 public:
  // The clock stands at `now`: Monday 31.12.2001, 10:00:00 unless told.
  explicit AppWorld(calendar::LocalDateTime now = {2001, 12, 31, 10, 0, 0});
  ~AppWorld();
  AppWorld(const AppWorld&) = delete;
  AppWorld& operator=(const AppWorld&) = delete;

  // ---- the appointment file ------------------------------------------------
  // Creates and opens the appointment file `name` in the world's directory.
  void openNewFile(const std::string& name = "termine");
  void closeFile();
  void reopenFile();
  // "**ZEITRAUM" stored with these texts and its labels loaded; the default
  // gives Thema, 08.00 .. 17.00 (slots 0 .. 10).
  void setDivision(const std::string& length = " 1.00", const std::string& start = " 8.00",
                   const std::string& end = "17.00");
  void nameObject(int code, const std::string& name);
  // Stores a record as it is (written over one with the same key).
  void put(appointments::AppointmentRecord rec);
  // An appointment of `object` in the slot `label` on `sortDay` (yyyymmdd),
  // keyed with the day's weekday and the slot's index; with `note` its note.
  // The topic (label "Thema") is keyed with priority 0, as entry stores it.
  // Texts are UTF-8.
  void putAppointment(const std::string& sortDay, const std::string& label, const std::string& text,
                      int priority = appointments::kPriorityNormal, std::uint32_t alarm = 0,
                      int object = appointments::kFirstObject, bool note = false);
  // A fixed appointment; its time text is the label of its first slot.
  void putFixed(const appointments::FixedRule& rule, const std::string& text, std::uint32_t alarm = 0);
  // The record with this primary key, if the file holds one.
  [[nodiscard]] std::optional<appointments::AppointmentRecord> read(const std::string& key);
  [[nodiscard]] int recordCount();
  // Rows of the planner's table as the planner would have them: one per slot.
  void fillRowsWithSlots();

  // ---- the address file ----------------------------------------------------
  // Creates and opens the address file "adressen" in the world's directory.
  void openNewAddressFile();
  void putAddress(const std::string& name, const std::string& birthday);

  std::filesystem::path dir;
  std::string base;  // the appointment file's base name
  calendar::ManualClock clock;
  platform::PlatformServices platform;
  platform::ScriptedResponder responder;
  platform::ScriptedFileChooser files;  // cancels unless answers are queued
  shell::AppState state;
  FakePlanner planner;

 private:
  AppointmentWriter writer();
  std::filesystem::path previousDirectory_;
};

class AppWorldTest : public ::testing::Test, public AppWorld {
 protected:
  explicit AppWorldTest(calendar::LocalDateTime now = {2001, 12, 31, 10, 0, 0}) : AppWorld(now) {
    state.planner = &planner;
  }
};

}  // namespace orbilo::testing

namespace orbilo::platform {
// A file request as a failed check shows it.
void PrintTo(const FileRequest& request, std::ostream* os);
}  // namespace orbilo::platform
