/*
 * Settles which address store the program works with and keeps its handle and base name in the
 * shared state. openAddressFileFor passes two candidate bases through admitStore, and openAt then
 * checks the record layout before a handle is kept. A newly created store goes through the same
 * openAt, so both paths end in the same state.
 */
#include "appointments/dialogs/address_file_opening.h"

#include <QDir>

#include "appointments/dialogs/launcher_link.h"
#include "appointments/dialogs/store_admission.h"
#include "appstate/app_state.h"
#include "dialogkit/wait_cursor.h"
#include "records/addresses/address_store.h"

namespace orbilo::appointments {
namespace {

constexpr int kAddressItemIcon = 2;

std::string directoryOf(const std::string& path) {
  // The slash stays in the result, so a store name can be appended directly: "a/b/termine" gives
  // "a/b/".
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool openAt(shell::AppState& state, const std::string& base, const std::string& dataFile) {
  const int handle = state.access.recOpen(base);
  state.addressStore = handle > 0 ? handle : 0;
  if (state.addressStore > 0 && !addresses::hasAddressLayout(state.engine, state.addressStore)) {
    (void)state.access.recClose(state.addressStore);  // opened for reading only: nothing to lose
    state.addressStore = 0;
    state.tell(namingFile(kNotAnAddressFile, dataFile));
  }
  if (state.addressStore > 0) state.addressBase = base;
  state.checkInvariants();
  return state.addressStore > 0;
}

}  // namespace

void openAddressFileFor(shell::AppState& state, const std::string& appointmentPath) {
  if (state.addressStore > 0) return;
  const std::string name(addresses::kAddressStoreName);
  const std::string beside = directoryOf(appointmentPath) + name;
  // An appointment path without a directory makes both entries the same relative name.
  for (const std::string& base : {beside, name}) {
    const AdmissionResult admission = admitStore(state, base, StoreKind::Addresses);
    // A refusal ends the whole search: the second place is not tried and no creation is offered.
    if (admission.verdict == Admission::Refused) return;  // the message named the file
    if (admission.verdict == Admission::Open) {
      (void)openAt(state, base, admission.dataFile);  // failures are told
      return;
    }
  }
  const QString dataFile = QDir::current().absoluteFilePath(QString::fromStdString(beside + ".dt"));
  if (state.message(kAddressCreateQuestion.arg(dataFile), platform::kStyleQuestion, kAddressCreateCaption) !=
      platform::kIdYes)
    return;
  // The lambda ends the wait cursor before a message below can appear.
  const int made = [&] {
    const dialogkit::WaitCursor wait;
    return addresses::createAddressStore(state.engine, beside);
  }();
  if (made < 0) {
    state.tell(namingFile(kAddressCreateFailed, dataFile.toStdString()));
    return;
  }
  if (openAt(state, beside, dataFile.toStdString()))
    addLauncherItem(state, QDir::cleanPath(dataFile).toStdString(), QStringLiteral("Adressen"),
                    kAddressItemIcon);
}

}  // namespace orbilo::appointments
