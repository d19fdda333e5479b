#pragma once
// A small planner world for tests: the program state over a fresh
// directory, a clock that stands still, scripted message boxes, and helpers
// that write an appointment file and an address file the way the program's
// dialogs do.

#include <QString>
#include <filesystem>
#include <string>

#include "appointments/records/record_keys.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"

namespace orbilo::testing {

class PlannerWorld {
 public:
  // Today is `today` (the clock's date at 10:00:00).
  explicit PlannerWorld(calendar::LocalDateTime now = {2001, 12, 31, 10, 0, 0});
  ~PlannerWorld();

  calendar::ManualClock clock;
  platform::PlatformServices platform;
  platform::ScriptedResponder answers;
  shell::AppState state;
  std::filesystem::path directory;

  // A new appointment file "termine" in the world's directory, opened.
  void createAppointmentFile(const std::string& name = "termine");
  // "**ZEITRAUM" written and loaded: start 8.00 .. end 17.00 by 1.00 gives
  // Thema, 08.00 .. 17.00.
  void setTimeDivision(const std::string& length = " 1.00", const std::string& start = " 8.00",
                       const std::string& end = "17.00");
  void nameObject(int code, const std::string& name);

  // Records as appointment entry writes them; texts are UTF-8.
  void addAppointment(const std::string& date, int object, const std::string& label, const std::string& text,
                      int priority = appointments::kPriorityNormal, std::uint32_t alarm = 0);
  void addTopic(const std::string& date, int object, const std::string& text);
  void addNote(const std::string& date, int object, const std::string& label, const std::string& text,
               int priority);
  void addFixed(const appointments::FixedRule& rule, const std::string& text);

  // The address file "adressen" in the world's directory, opened.
  void createAddressFile();
  void addAddress(const std::string& name, const std::string& birthday);

  // Whether a record with this primary key exists.
  [[nodiscard]] bool hasRecord(const std::string& key);

 private:
  void save(appointments::AppointmentRecord& rec);
  std::filesystem::path previousDirectory_;
};

}  // namespace orbilo::testing
