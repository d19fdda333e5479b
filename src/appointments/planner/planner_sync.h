#pragma once
// "Datei -> Synchronisieren...": the open appointment file kept in step
// with CalDAV calendars (appointments/sync), run by the planner itself,
// since it holds the file for writing. The long part, vdirsyncer and curl
// on the server, runs on a worker thread that touches no store; the passes
// between the file and its vdir run on the window's thread (the store
// engine is not thread-safe), under a wait cursor, and only while no modal
// dialog has the file. The window keeps answering throughout.
//
// From the menu: the settings dialog first while the file has none (and
// whenever the user asks for it: "Synchronisation einrichten..."), then
// a progress box ("SYNCFORTSCHRITT": the step, 2821, and "Abbrechen",
// 2822, which cancels: the running helper program is stopped), then the
// German report ("SYNCBERICHT") with every conflict named, and the rows,
// calendars and overview refreshed. Periodically, every N minutes of the
// settings: the same without the boxes, silent on success, a failure told
// once (until a sync succeeds again), never while a modal dialog is open
// or another sync runs.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

namespace orbilo::planner {

class DIALOGBOXFKT;

inline constexpr const char* kSyncProgressDialog = "SYNCFORTSCHRITT";
inline constexpr const char* kSyncReportDialog = "SYNCBERICHT";
inline constexpr int kSyncProgressStep = 2821;
inline constexpr int kSyncProgressCancel = 2822;

class PlannerSync final : public QObject {
 public:
  explicit PlannerSync(DIALOGBOXFKT& planner);
  ~PlannerSync() override;

  // The menu item.
  void syncFromMenu();
  // The settings dialog for the open file; true when the user kept them.
  bool editSettings();
  // A periodic sync now, if the file has settings, no sync runs and no
  // modal dialog is open; true when one started.
  bool syncPeriodically();
  // The periodic timer's check: syncPeriodically() once the settings'
  // minutes have passed since the last sync (or since the file was opened).
  void tick();

  [[nodiscard]] bool running() const { return run_ != nullptr; }

 private:
  struct Run;
  void start(bool attended);
  void showProgress();
  void advance();
  void finish();

  DIALOGBOXFKT& planner_;
  QTimer timer_;
  std::unique_ptr<Run> run_;
  QString dueFile_;  // the file the periodic clock below runs for
  std::chrono::steady_clock::time_point lastSync_;
  QString lastFailure_;  // told once, until a sync succeeds
};

// The commands (planner_commands.cpp): the sync, and its settings alone.
void syncCalendars(DIALOGBOXFKT& planner, int);
void editSyncSettings(DIALOGBOXFKT& planner, int);

}  // namespace orbilo::planner
