#pragma once
// An appointment file opened for reading, as orbilo-termine reads it: the
// same program state the planner builds (time division, object names, the
// address file for birthdays), but every store opened read-only, so the
// planner may have the file open and go on writing meanwhile. A file left
// open by a crash is read with a warning and never repaired here. Only the
// import opens the file for writing, and only while no other program does.

#include <ostream>
#include <string>

#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/platform_services.h"

namespace orbilo::termine {

// The store's base name of a file argument: "demo.dt" and "demo" both name
// the store "demo" (an extension is cut in the file name only).
[[nodiscard]] std::string storeBase(const std::string& file);

class TermineSession {
 public:
  explicit TermineSession(const calendar::Clock& clock);
  ~TermineSession();
  TermineSession(const TermineSession&) = delete;
  TermineSession& operator=(const TermineSession&) = delete;

  // Opens the appointment file; false with a German message on `err`. A
  // file left open is opened all the same, after a warning.
  [[nodiscard]] bool openAppointments(const std::string& file, std::ostream& err);
  // Opens the appointment file for writing (the import): refused with a
  // German message while another program holds it for writing, or while it
  // waits for the planner's repair.
  [[nodiscard]] bool openAppointmentsForWriting(const std::string& file, std::ostream& err);
  // Opens the address file `base` for birthdays; false (quietly) when there
  // is none.
  bool openAddresses(const std::string& base, std::ostream& err);

  [[nodiscard]] shell::AppState& state() { return state_; }

  // Whether a read of an open file failed or met damage since it was opened
  // (the state's damage watch saw it): what was read is incomplete and must
  // not pass for the file's content. True after the German message naming
  // the file on `err`.
  [[nodiscard]] bool readFailed(std::ostream& err) const;

 private:
  [[nodiscard]] int openReadOnly(const std::string& base, std::ostream& err, bool required,
                                 const store::StoreLayout& layout);
  [[nodiscard]] bool loadTimeDivision(const std::string& base, std::ostream& err);

  platform::PlatformServices platform_;
  shell::AppState state_;
  std::string appointmentFile_;  // the data files as found on disk, for messages
  std::string addressFile_;
  std::string lastFile_;  // of the last openReadOnly
};

}  // namespace orbilo::termine
