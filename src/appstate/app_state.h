#pragma once
// The program-wide state of the planner: one AppState, created by main and
// handed by reference to every window and dialog. It holds what the windows
// share for the whole run: the store engine and the two store handles, the
// time division, the day planner's row table, the option flags, the shared
// date calculator, the clock, the platform services and the windows.
//
// Invariants:
//   - slotCount == slotLabels.size(); 0 means no time division is loaded.
//     Entry 0 is "Thema", the others are clock times "hh.mm".
//   - plannerRows always has at least max(10, slotCount + 10) rows; rows
//     0 .. plannerRowCount - 1 are the ones the planner's list shows.
//   - appointmentStore > 0 exactly while an appointment file is open;
//     addressStore > 0 while the address file is open.
//   - The window pointers become null by themselves when their window goes.

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appstate/planner_row.h"
#include "appstate/planner_view.h"
#include "appstate/search_flags.h"
#include "appstate/store_damage_watch.h"
#include "appstate/store_rest.h"
#include "calendar/date_calc.h"
#include "calendar/date_clock.h"
#include "calendar/week_rule.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"
#include "records/addresses/address_record.h"
#include "records/appointments/appointment_record.h"
#include "records/appointments/record_keys.h"
#include "records/settings/settings.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"

class QMenuBar;
class QWidget;

namespace orbilo::shell {

// One entry of the three-colour calendar palette (Sundays, weekdays,
// holidays), as the colour records store it.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// Indexes into AppState::calendarPalette.
enum PaletteIndex { kPaletteSunday = 0, kPaletteWeekday = 1, kPaletteHoliday = 2 };

// The colours used while a file has no colour records of its own.
inline constexpr std::array<PaletteEntry, 3> kDefaultPalette{
    PaletteEntry{255, 0, 0}, PaletteEntry{200, 200, 200}, PaletteEntry{120, 0, 0}};

// Appointment objects: 851..855 one object each, 856 all of them (fixed
// appointments only), as the record keys define them.
using appointments::kAllObjects;
using appointments::kFirstObject;
using appointments::kLastObject;

inline constexpr int kInitialPlannerRows = 10;

// The access layer's messages as message boxes: exclamation icon, OK, no
// caption of their own, owned by the window that has the focus.
// While the damage watch is quiet (store_damage_watch.h) they are dropped:
// the damage has been told once already.
class MessageBoxSink final : public store::MessageSink {
 public:
  MessageBoxSink(platform::PlatformServices& platform, const StoreDamageWatch& watch)
      : platform_(platform), watch_(watch) {}
  void showMessage(std::string_view utf8) override;

 private:
  platform::PlatformServices& platform_;
  const StoreDamageWatch& watch_;
};

class AppState {
 public:
  // `clock` is where "now" comes from for the whole run (a ManualClock in
  // tests); `platform` gives the message boxes, help, profile, DDE and
  // notifications. Both are created by main (or the test) and outlive the
  // state.
  AppState(const calendar::Clock& clock, platform::PlatformServices& platform);
  // The same with every store file reached through `files` (tests put a
  // failing double here); it must outlive the state.
  AppState(const calendar::Clock& clock, platform::PlatformServices& platform, store::FileSystem& files);
  ~AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Aborts, naming the rule, when the state breaks one of the invariants
  // above; costs nothing in builds that do not check them. The fields stay
  // open to every window, so the state's own setters call it and so does
  // each place that opens or closes a store or fills the planner's rows.
#ifdef ORBILO_CHECK_INVARIANTS
  void checkInvariants() const;
#else
  void checkInvariants() const {}
#endif

 private:
  AppState(const calendar::Clock& clock, platform::PlatformServices& platform,
           std::unique_ptr<store::StoreEngine> ownEngine);
  // Declared first: everything below is built over it.
  std::unique_ptr<store::StoreEngine> ownEngine_;

 public:
  // ---- stores --------------------------------------------------------------
  store::StoreEngine& engine;
  // Between the access layer and the engine: tells damage once per action.
  StoreDamageWatch damageWatch{engine};
  MessageBoxSink accessMessages;
  // The rec* wrappers over `engine`; what every window reads and writes
  // records through.
  store::RecordAccess access;
  // The open stores give their held marks back once they rest after a save.
  StoreRest storeRest{engine, [this] { return std::vector<int>{appointmentStore, addressStore}; }};
  int appointmentStore = 0;  // 0 = no appointment file open
  // The open appointment file's data file as it is on disk; empty when none.
  std::string appointmentDataFile;
  int addressStore = 0;  // 0 = the address file could not be opened
  // The address file's store name (its directory and "adressen"), kept
  // beside the appointment file it was opened for.
  std::string addressBase{"adressen"};
  // Base names of the open appointment file and of the address file: the
  // stores no export or saved PDF may overwrite.
  [[nodiscard]] std::vector<std::string> storeBases() const;
  [[nodiscard]] bool hasAppointmentFile() const { return appointmentStore > 0; }
  // The file of an open handle as the messages name it: the address file
  // for addressStore, else the appointment file.
  [[nodiscard]] store::NamedFile namedStore(int handle) const;
  // Damage that a view's own walk found (its store calls do not pass the
  // watch), told through the watch once control is back in the event loop,
  // while `handle` is still open: the views read while they lay out, where
  // no box may open. Dropped when `context` (the view) goes first.
  void tellDamageLater(QObject* context, int handle);

  // The two shared record buffers of the appointment file: workRecord is the
  // record being built, read or written; probeRecord only finds out whether
  // a key exists. Every window uses them in turn and finishes with them
  // before it returns to the event loop.
  appointments::AppointmentRecord workRecord;
  appointments::AppointmentRecord probeRecord;
  // The address book's current record, through which every reader of the
  // address file (birthdays, export, the address book) reads.
  addresses::AddressRecord currentAddress;

  // ---- names ---------------------------------------------------------------
  // Names are UTF-8 (host file names and our own texts, never file bytes).
  // Name of the open appointment file for the planner's title, upper case.
  std::string fileTitle;
  // "Orbilo Classic 3.0" until start-up has shown the Info box.
  std::string productText = "Orbilo Classic 3.0";
  // Parts of the program's own path: drive ("" on this host), directory with
  // trailing separator, base name, and base name + extension.
  std::string programDrive;
  std::string programDir;
  std::string programBaseName;
  std::string programFileName;

  // ---- time division and rows ----------------------------------------------
  std::vector<std::string> slotLabels;
  int slotCount = 0;
  // Replaces the time division and makes room for its rows (slotCount + 10);
  // an empty list unloads it.
  void setSlotLabels(std::vector<std::string> labels);
  void clearSlotLabels() { setSlotLabels({}); }

  std::vector<PlannerRow> plannerRows;
  int plannerRowCount = 0;
  // Clears every row; keeps at least `rows` of them.
  void resetPlannerRows(std::size_t rows);

  // Cell table of the graphic overview, zero at start.
  std::vector<std::uint8_t> overviewCells;

  // ---- options and flags ---------------------------------------------------
  // The settings block (last file name, option flags) in its host file. At
  // first the host of the program file "orbilo"; start-up names the host of
  // the program file actually running, tests a failing double.
  [[nodiscard]] Settings& settings() { return *settings_; }
  void setSettingsHost(std::unique_ptr<SettingsHost> host);
  std::uint32_t optionFlags = 0;
  // Section width of the graphic overview in characters, 2..8.
  int overviewSectionWidth = 8;
  // Set when the catch-up search was asked for; the alarm list then opens in
  // its catch-up form and clears it on OK.
  bool openAlarmList = false;
  // clearAlarmListFirst and the alarm search's re-entrancy guard.
  alarms::AlarmSearchFlags alarmSearch;

  // ---- dates and time ------------------------------------------------------
  calendar::DateCalc sharedDate;
  // Which week numbers every view shows (week_rule_option.h); read at start-up.
  calendar::WeekRule weekRule = calendar::WeekRule::FirstJanuary;
  const calendar::Clock& clock;
  // The year calendar's first month (set at start-up from today).
  int yearCalendarMonth = 1;
  int yearCalendarYear = 1900;

  // ---- colours -------------------------------------------------------------
  std::array<PaletteEntry, 3> calendarPalette = kDefaultPalette;

  // ---- platform services ---------------------------------------------------
  platform::PlatformServices& platform;
  // A message box owned by the window that has the focus; the button pressed.
  int message(const QString& text, int style = platform::kStyleExclamation, const QString& caption = {});
  // An exclamation box with only OK and the default caption: its one answer
  // carries no news, so nothing comes back.
  void tell(const QString& text);

  // Row pictures by name ("BALARM", ...), loaded once at start-up.
  QHash<QString, QPixmap> rowBitmaps;
  void loadRowBitmaps(qreal devicePixelRatio);

  // ---- windows ---------------------------------------------------------------
  QPointer<QObject> mainWindow;
  QPointer<QWidget> plannerWindow;
  PlannerView* planner = nullptr;  // the same window, as the planner
  QPointer<QMenuBar> plannerMenu;
  QPointer<QWidget> alarmListWindow;
  QPointer<QWidget> monthCalendarWindow;
  QPointer<QWidget> yearCalendarWindow;
  QPointer<QWidget> overviewWindow;

 private:
  std::unique_ptr<SettingsHost> settingsHost_;
  std::unique_ptr<Settings> settings_;
};

}  // namespace orbilo::shell
