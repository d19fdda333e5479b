#include "appointments/dialogs/store_damage_report.h"

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <utility>

#include "appointments/dialogs/store_admission.h"
#include "appstate/app_state.h"
#include "dialogkit/wait_cursor.h"

namespace orbilo::appointments {
namespace {

// %1: the file.
const QString kDamagedInUse = QStringLiteral(
    "Die Termindatei „%1“ ist beschädigt: nicht alles, was sie enthält, lässt sich lesen.\n\n"
    "Soll Orbilo sie jetzt reparieren?");
const QString kRepairFailed = QStringLiteral("Die Termindatei „%1“ konnte nicht repariert werden.");

struct DamagedFile {
  std::string base;      // the store name to repair
  std::string dataFile;  // for the messages
  bool addresses = false;
};

DamagedFile fileOf(shell::AppState& state, int handle) {
  store::NamedFile named = state.namedStore(handle);
  if (named.addresses) return {state.addressBase, std::move(named.dataFile), true};
  std::string base = named.dataFile;
  if (base.size() > 3) base.resize(base.size() - 3);  // without ".dt" as found on disk
  return {base, std::move(named.dataFile), false};
}

// The texts speak of the appointment file; the address file is named as such.
QString forFile(QString text, const DamagedFile& file) {
  if (file.addresses) text.replace(QStringLiteral("Termindatei"), QStringLiteral("Adressdatei"));
  return text;
}

QString named(const QString& text, const DamagedFile& file) {
  return forFile(text, file).arg(QString::fromStdString(file.dataFile));
}

// Closes, repairs and reopens the file; the planner shows it afresh.
void repair(shell::AppState& state, const DamagedFile& file) {
  int& handle = file.addresses ? state.addressStore : state.appointmentStore;
  if (handle < 1) return;  // closed meanwhile: nothing left to repair here
  // A damaged store may fail its flush; its open marks then stay set, which
  // is what the repair below mends.
  (void)state.engine.btClose(handle);
  handle = 0;
  {
    const dialogkit::WaitCursor wait;
    const StoreKind kind = file.addresses ? StoreKind::Addresses : StoreKind::Appointments;
    if (state.engine.btRepair(file.base, layoutOf(kind)) == 1) handle = state.access.recOpen(file.base);
  }
  if (handle < 1) {
    handle = 0;
    if (!file.addresses) {
      state.appointmentDataFile.clear();
      state.fileTitle.clear();
    }
    state.tell(named(kRepairFailed, file));
  }
  if (state.planner) {
    state.planner->updateTitle();
    state.planner->refillObjectBox();
    state.planner->refillRows();
  }
}

void onDamage(shell::AppState& state, int handle) {
  const DamagedFile file = fileOf(state, handle);
  const bool repairIt = state.message(named(kDamagedInUse, file), platform::kStyleQuestionDefaultNo,
                                      forFile(kRepairCaption, file)) == platform::kIdYes;
  // Posted after the box has closed: it runs once the action is over.
  QTimer::singleShot(0, QCoreApplication::instance(), [&state, file, repairIt] {
    state.damageWatch.endAction();
    if (repairIt) repair(state, file);
  });
}

}  // namespace

void reportStoreDamage(shell::AppState& state) {
  state.damageWatch.setHandler([&state](int handle) { onDamage(state, handle); });
}

}  // namespace orbilo::appointments
