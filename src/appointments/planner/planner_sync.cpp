/*
 * Takes the open appointment file through its calendar pairings one after the other, as a chain of
 * short calls on the window's thread. start() gathers all a sync needs in one Run. advance() then
 * does a single step and arranges its own next call, until finish() takes the Run away and tells
 * the outcome. Steps on the server go to a worker thread that posts back here when done; steps on
 * the file run in advance() itself. A non-null run_ means that a sync is under way, and the menu
 * and the timer both look at it before they start another.
 */
#include "appointments/planner/planner_sync.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "appointments/planner/ical_exchange.h"
#include "appointments/planner/object_box.h"
#include "appointments/planner/planner_window.h"
#include "appointments/planner/sync_dialog.h"
#include "appointments/planner/sync_settings.h"
#include "appointments/sync/sync_run.h"
#include "appstate/app_state.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/wait_cursor.h"
#include "platform/keyring/keyring.h"
#include "platform/qt/control_id.h"

namespace orbilo::planner {

namespace sync = appointments::sync;

namespace {

const QString kCaption = QStringLiteral("Synchronisation");
// The timer's grain, not the sync interval: with 5 minutes set, a sync starts at the first tick
// after the 5 minutes, so up to about 30 seconds late.
constexpr auto kTickInterval = std::chrono::seconds(30);
// How long a file pass waits for a modal dialog to close before it looks again.
constexpr int kWaitForDialogMs = 500;

// BASE of the open file's BASE.dt: what the sync keeps its identities beside.
std::string storeBaseOf(const std::string& dataFile) {
  std::string base = dataFile;
  // The ending is cut in either case, so "plan.DT" gives "plan". A name of three characters or
  // fewer stays whole, which keeps the base from becoming empty.
  if (base.size() > 3 && QString::fromStdString(base.substr(base.size() - 3))
                                 .compare(QStringLiteral(".dt"), Qt::CaseInsensitive) == 0)
    base.resize(base.size() - 3);
  return base;
}

// Object 0 stands for all objects. A code that is no longer in the list still gets a readable
// name: 853 becomes "Terminobjekt 3".
QString pairingName(const std::vector<ObjectName>& objects, int object) {
  if (object == 0) return QStringLiteral("Alle Terminobjekte");
  for (const ObjectName& o : objects)
    if (o.code == object) return o.name;
  return QStringLiteral("Terminobjekt %1").arg(object - 850);
}

}  // namespace

// The state of one sync, from start() to finish(). The settings are a copy taken at the start, so
// saving new ones meanwhile does not change the pairings being worked through.
struct PlannerSync::Run {
  bool attended = false;
  std::string dataFile;  // the file it syncs, which must stay open
  int handle = 0;
  SyncSettings settings;
  std::vector<SyncPairing> pairings;
  // Runs one ahead once steps exist: the pairing in hand is pairings[next - 1].
  std::size_t next = 0;  // the pairing the next SyncSteps are made for
  std::vector<ObjectName> objects;
  std::unique_ptr<sync::SyncSteps> steps;
  std::vector<std::pair<QString, sync::SyncReport>> reports;
  // Atomic because the window's thread sets it while the worker reads it through the pointer given
  // to serverStep().
  std::atomic<bool> cancel{false};
  std::thread worker;
  QPointer<QDialog> progress;
  QPointer<QLabel> stepLabel;

  ~Run() {
    // The flag must be set before the join, or the window would wait for the whole server step.
    // The join must come before the members go, since the worker still uses steps and cancel, and
    // destroying a joinable std::thread ends the program.
    cancel = true;  // the helper program running is stopped, and the thread ends soon
    if (worker.joinable()) worker.join();
    delete progress.data();
  }
};

PlannerSync::PlannerSync(DIALOGBOXFKT& planner) : QObject(&planner), planner_(planner) {
  // The timer runs as long as the planner does; tick() decides whether anything is due. dueFile_
  // is still empty here, so the first tick with a file open just starts that file's clock.
  timer_.setInterval(kTickInterval);
  connect(&timer_, &QTimer::timeout, this, &PlannerSync::tick);
  timer_.start();
  lastSync_ = std::chrono::steady_clock::now();
}

// Defined here because unique_ptr needs the complete Run to delete it. A sync still under way is
// cancelled and waited for in ~Run().
PlannerSync::~PlannerSync() = default;

// A missing keyring does not stop the dialog; the problem is handed to it as text. False means
// that the dialog was refused, the settings could not be written or the password could not be
// stored. In the last case the settings are already saved.
bool PlannerSync::editSettings() {
  shell::AppState& state = planner_.state();
  const QString dataFile = QString::fromStdString(state.appointmentDataFile);
  SyncDialogInput input;
  input.settings = loadSyncSettings(dataFile).value_or(SyncSettings{});
  input.objects = readObjectNames(state);
  {
    const dialogkit::WaitCursor wait;  // the keyring answers over the session bus
    input.keyringProblem = QString::fromStdString(platform::keyringMissing());
    if (input.keyringProblem.isEmpty() && input.settings.configured()) {
      const platform::KeyringAnswer kept = platform::findPassword(input.settings.keyringEntry());
      input.passwordKept = kept.ok && kept.found;
    }
  }
  SyncSettingsDialog dialog(&planner_, input);
  if (dialogkit::runWindowModal(dialog) != QDialog::Accepted) return false;
  const SyncSettings settings = dialog.settings();
  if (!saveSyncSettings(dataFile, settings)) {
    state.tell(
        QStringLiteral("Die Einstellungen lassen sich nicht in %1 schreiben.").arg(syncSettingsFile()));
    return false;
  }
  // An empty password field means no change: nothing is sent to the keyring and an entry kept
  // there stays.
  if (!dialog.password().isEmpty() && input.keyringProblem.isEmpty()) {
    platform::KeyringAnswer stored;
    {
      const dialogkit::WaitCursor wait;
      stored = platform::storePassword(settings.keyringEntry(), dialog.password().toStdString());
    }
    if (!stored.ok) {
      state.tell(QString::fromStdString(stored.error));
      return false;
    }
  }
  // The next tick sees a "different" file and sets lastSync_ to its own time. If the minutes go
  // from 60 to 5 when 10 have passed, the sync comes 5 minutes after that tick, not at once.
  dueFile_.clear();  // the periodic clock starts again with the new minutes
  return true;
}

void PlannerSync::syncFromMenu() {
  if (run_) {  // a periodic sync is under way: the user now watches it
    if (!run_->attended) {
      run_->attended = true;
      showProgress();
    }
    return;
  }
  const QString dataFile = QString::fromStdString(planner_.state().appointmentDataFile);
  const auto settings = loadSyncSettings(dataFile);
  // Incomplete settings open the dialog just as missing ones do. start() loads them again from the
  // file, so it works with what the dialog has just saved.
  if ((!settings || !syncSettingsProblem(*settings).isEmpty()) && !editSettings()) return;
  start(true);
}

bool PlannerSync::syncPeriodically() {
  if (run_ || QApplication::activeModalWidget() || !planner_.state().hasAppointmentFile()) return false;
  const auto settings = loadSyncSettings(QString::fromStdString(planner_.state().appointmentDataFile));
  if (!settings || !syncSettingsProblem(*settings).isEmpty()) return false;
  start(false);
  // start() may refuse, for want of a keyring or a pairing, and then leaves run_ null.
  return run_ != nullptr;
}

void PlannerSync::tick() {
  const shell::AppState& state = planner_.state();
  const QString file = QString::fromStdString(state.appointmentDataFile);
  const auto now = std::chrono::steady_clock::now();
  if (file != dueFile_) {  // another file, or new settings: its first sync comes after its minutes
    dueFile_ = file;
    lastSync_ = now;
    return;
  }
  if (run_ || file.isEmpty()) return;
  const auto settings = loadSyncSettings(file);
  // Zero or negative minutes switch the periodic sync off. When a due sync cannot start, lastSync_
  // stays as it is, so the next tick tries again.
  if (!settings || settings->minutes <= 0 || now - lastSync_ < std::chrono::minutes(settings->minutes))
    return;
  (void)syncPeriodically();
}

void PlannerSync::start(bool attended) {
  shell::AppState& state = planner_.state();
  auto run = std::make_unique<Run>();
  run->attended = attended;
  run->dataFile = state.appointmentDataFile;
  run->handle = state.appointmentStore;
  run->settings = loadSyncSettings(QString::fromStdString(run->dataFile)).value_or(SyncSettings{});
  run->pairings = run->settings.pairings();
  run->objects = readObjectNames(state);
  QString keyring;
  {
    const dialogkit::WaitCursor wait;  // the keyring answers over the session bus
    keyring = QString::fromStdString(platform::keyringMissing());
  }
  // Checked while the Run is still local, so a refusal leaves running() false. From the menu the
  // reason is told each time; a periodic sync tells it once, as otherwise it would come back with
  // each tick.
  if (!keyring.isEmpty() || run->pairings.empty()) {
    const QString why = !keyring.isEmpty()
                            ? keyring + QStringLiteral(" Ohne ihn kann die Synchronisation nicht laufen.")
                            : QStringLiteral("Kein Terminobjekt hat einen Kalender.");
    if (attended || why != lastFailure_) state.tell(why);
    lastFailure_ = why;
    return;
  }
  // run_ must be set first: showProgress() and advance() both work on it.
  run_ = std::move(run);
  if (attended) showProgress();
  advance();
}

void PlannerSync::showProgress() {
  auto* box = new QDialog(&planner_);
  box->setObjectName(QString::fromLatin1(kSyncProgressDialog));
  box->setWindowTitle(kCaption);
  box->setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(box);
  auto* step = new QLabel(QStringLiteral("Synchronisation beginnt …"), box);
  platform::setControlId(step, kSyncProgressStep);
  step->setMinimumWidth(380);
  step->setAccessibleName(QStringLiteral("Schritt der Synchronisation"));
  layout->addWidget(step);
  auto* bar = new QProgressBar(box);
  bar->setRange(0, 0);  // no measure of how long the server takes
  bar->setAccessibleName(QStringLiteral("Synchronisation läuft"));
  bar->setTextVisible(false);
  layout->addWidget(bar);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), box);
  platform::setControlId(cancel, kSyncProgressCancel);
  row->addWidget(cancel);
  layout->addLayout(row);
  // The raw pointer stays good for the box's lifetime, because ~Run() deletes the box before the
  // Run itself is gone.
  Run* run = run_.get();
  // Just raises the flag. The chain goes on until the steps in hand report done, and advance()
  // then calls finish() instead of taking the next pairing.
  const auto stop = [run, step, cancel] {
    run->cancel = true;
    step->setText(QStringLiteral("Wird abgebrochen …"));
    cancel->setEnabled(false);
  };
  connect(cancel, &QPushButton::clicked, box, stop);
  connect(box, &QDialog::rejected, box, stop);  // Escape and the window's close button cancel too
  run_->progress = box;
  run_->stepLabel = step;
  // open() returns at once, unlike exec(), so the caller can go on to advance().
  box->open();
}

// Each call either finishes the run or arranges exactly one further call, by the worker's post or
// by a timer. Two calls pending at once would run steps twice or replace a worker not yet joined.
void PlannerSync::advance() {
  if (!run_) return;
  Run& run = *run_;
  // With two pairings, the first call makes steps for pairings[0] and sets next to 1. Once they
  // are done, their report is filed under pairings[0] and pairings[1] follows with next at 2. When
  // those are done, 2 >= 2 leads to finish().
  if (!run.steps || run.steps->done()) {
    if (run.steps)
      run.reports.emplace_back(pairingName(run.objects, run.pairings[run.next - 1].object),
                               run.steps->report());
    if (run.next >= run.pairings.size() || run.cancel) return finish();
    run.steps = std::make_unique<sync::SyncSteps>(run.settings.request(run.pairings[run.next]),
                                                  run.pairings[run.next].object);
    ++run.next;
  }
  sync::SyncSteps& steps = *run.steps;
  if (run.stepLabel && !run.cancel)
    run.stepLabel->setText(
        QStringLiteral("%1: %2").arg(pairingName(run.objects, run.pairings[run.next - 1].object),
                                     QString::fromUtf8(steps.nextStepText())));
  if (steps.nextOnServer()) {
    // The references outlive the thread: run_ is not released by finish() until the worker has
    // been joined, and ~Run() joins it too.
    run.worker = std::thread([this, &run, &steps] {
      steps.serverStep(&run.cancel);
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!run_) return;
            // Joined before advance(), which may assign a new thread to worker; assigning over a
            // joinable std::thread ends the program. The wait is short, as posting this call was
            // the worker's last act.
            run_->worker.join();
            advance();
          },
          Qt::QueuedConnection);
    });
    return;
  }
  shell::AppState& state = planner_.state();
  // Both are compared because a file closed and opened again keeps its name but may have another
  // handle.
  if (state.appointmentDataFile != run.dataFile || state.appointmentStore != run.handle) {
    steps.fail(
        "Die Termindatei wurde während der Synchronisation geschlossen; ihr Abgleich wird beim "
        "nächsten Mal nachgeholt.");
    QTimer::singleShot(0, this, &PlannerSync::advance);
    return;
  }
  // A dialog that edits the file (or asks before it does) goes first.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != run.progress) {
    // Nothing of the step has begun yet, so the whole call can be repeated. The progress box is
    // exempt, or an attended sync would wait for its own box.
    QTimer::singleShot(kWaitForDialogMs, this, &PlannerSync::advance);
    return;
  }
  {
    const dialogkit::WaitCursor wait;
    const std::string base = storeBaseOf(run.dataFile);
    sync::SyncFile file{state.access, state.appointmentStore, state.slotLabels, base,
                        run.pairings[run.next - 1].object};
    steps.fileStep(file, &run.cancel);
  }
  // The rows (and through them the overview and the calendars' marks) show
  // what came from the server at once.
  if (steps.report().changedFile) planner_.refillRows();
  // A zero timer instead of a direct call lets the window handle its events between two steps and
  // keeps the calls from nesting.
  QTimer::singleShot(0, this, &PlannerSync::advance);
}

void PlannerSync::finish() {
  // Taken out of run_ and the clock reset before anything is shown: a tick that arrives while a
  // message is open then finds no run and no sync due.
  std::unique_ptr<Run> run = std::move(run_);
  lastSync_ = std::chrono::steady_clock::now();
  QString text;
  QString failure;  // what failed, without the details that change from run to run
  // An error "Login failed: 0.2 s" counts as "Login failed". If it has neither a line break nor ":
  // ", both finds give npos and the whole text is taken.
  for (const auto& [name, report] : run->reports) {
    // The error's first line up to its details: curl's and vdirsyncer's own
    // words after ": " carry timings and the like, which must not make the
    // same failure look new every round.
    if (report.status == sync::SyncStatus::Failed)
      failure += name + QLatin1Char(':') +
                 QString::fromStdString(
                     report.error.substr(0, std::min(report.error.find('\n'), report.error.find(": "))));
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += name + QStringLiteral(" – ");
    text += report.collection.empty()
                ? QStringLiteral("nicht abgeglichen:\n")
                : QStringLiteral("Abgleich mit %1:\n").arg(QString::fromStdString(report.collection));
    text += QString::fromStdString(report.text());
  }
  if (run->cancel && run->attended)
    text = QStringLiteral("Die Synchronisation wurde abgebrochen.\n\n") + text;
  const bool attended = run->attended;
  run.reset();  // the progress box goes
  // The user has seen the report, even of a failure, so a later periodic failure is told afresh.
  if (attended) {
    lastFailure_.clear();
    showReport(planner_, kCaption, text, kSyncReportDialog);
    return;
  }
  if (failure.isEmpty()) {
    lastFailure_.clear();
    return;
  }
  if (failure == lastFailure_) return;  // told already; said again only after it changed or a success
  lastFailure_ = failure;
  planner_.state().tell(QStringLiteral("Die regelmäßige Synchronisation ist gescheitert:\n\n") + text);
}

void syncCalendars(DIALOGBOXFKT& planner, int) { planner.sync().syncFromMenu(); }

void editSyncSettings(DIALOGBOXFKT& planner, int) { (void)planner.sync().editSettings(); }

}  // namespace orbilo::planner
