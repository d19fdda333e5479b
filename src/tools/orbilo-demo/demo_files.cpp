/*
 * Creates the two demo stores through one shared record access, appointments first. A spec gives
 * each store its path, its number of index files and two callbacks, one to create it and one to
 * fill it, so a single routine serves both. That routine creates, opens, fills and closes a store
 * whose data file is absent, and after a failure deletes only files that were absent beforehand.
 */
#include "tools/orbilo-demo/demo_files.h"

#include <functional>
#include <system_error>
#include <vector>

#include "records/addresses/address_record.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "store/access/record_access.h"
#include "tools/orbilo-demo/demo_content.h"

namespace orbilo::demo {

namespace {

namespace fs = std::filesystem;

// The data file must stay first, since makeStore tests files.front(). Base "demo" with 2 keys
// gives demo.dt, demo.nx0 and demo.nx1.
std::vector<fs::path> storeFiles(const std::string& base, int keys) {
  std::vector<fs::path> files{base + ".dt"};
  for (int k = 0; k < keys; ++k) files.emplace_back(base + ".nx" + std::to_string(k));
  return files;
}

// The files of a store that are not there yet: only those are ours to
// remove again after a failure.
std::vector<fs::path> missingFiles(const std::vector<fs::path>& files) {
  std::vector<fs::path> missing;
  std::error_code ec;
  // The link itself is examined, so a dangling link counts as present and is not ours to delete.
  for (const auto& f : files)
    if (!fs::exists(fs::symlink_status(f, ec))) missing.push_back(f);
  return missing;
}

void removeFiles(const std::vector<fs::path>& files) {
  std::error_code ignored;
  for (const auto& f : files)
    if (fs::is_regular_file(fs::symlink_status(f, ignored))) fs::remove(f, ignored);
}

using Fill = std::function<bool(store::RecordAccess&, int handle)>;

struct StoreSpec {
  std::string base;
  // Must match the number of index files create makes, or the cleanup misses some.
  int keys;
  std::function<int(store::StoreEngine&, const std::string&)> create;
  Fill fill;
  const char* label;  // for messages
};

FileOutcome makeStore(store::StoreEngine& engine, store::RecordAccess& access, const StoreSpec& spec,
                      std::string& error) {
  const auto files = storeFiles(spec.base, spec.keys);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(files.front(), ec))) return FileOutcome::Kept;
  // Has to be taken before create runs; afterwards the new files would exist and be left out of
  // the list.
  const auto ours = missingFiles(files);
  if (spec.create(engine, spec.base) != 1) {
    removeFiles(ours);
    error = std::string(spec.label) + " konnte nicht angelegt werden.";
    return FileOutcome::Failed;
  }
  const int handle = access.recOpen(spec.base);
  const bool filled = handle > 0 && spec.fill(access, handle);
  // Closing is tried even when filling failed, and before any file is removed.
  const bool closed = handle > 0 && access.recClose(handle) == 1;
  if (!filled || !closed) {
    removeFiles(ours);
    error = std::string(spec.label) + " konnte nicht gefüllt werden.";
    return FileOutcome::Failed;
  }
  return FileOutcome::Created;
}

Fill fillAppointments(const calendar::Clock& clock) {
  // The clock is held by reference and must outlive the returned function.
  return [&clock](store::RecordAccess& access, int handle) {
    appointments::AppointmentRecord probe;
    for (auto rec : demoAppointmentRecords(clock))
      if (appointments::writeOrAdd(access, handle, rec, probe) != 1) return false;
    return true;
  };
}

Fill fillAddresses(const calendar::Clock& clock) {
  return [&clock](store::RecordAccess& access, int handle) {
    for (const auto& rec : demoAddressRecords(clock))
      if (access.recSave(handle, rec.data()) != 1) return false;
    return true;
  };
}

}  // namespace

DemoResult createDemoFiles(store::StoreEngine& engine, store::MessageSink& sink, const fs::path& dir,
                           const calendar::Clock& clock) {
  store::RecordAccess access(engine, sink, [] { return 0; });
  DemoResult result;
  const StoreSpec appointmentFile{(dir / kDemoStoreName).string(), 2, appointments::createAppointmentStore,
                                  fillAppointments(clock), "Die Termin-Datei"};
  const StoreSpec addressFile{(dir / kAddressStoreName).string(), 3, addresses::createAddressStore,
                              fillAddresses(clock), "Die Adressen-Datei"};
  result.appointments = makeStore(engine, access, appointmentFile, result.error);
  // The addresses outcome keeps its initial Failed here, though that store was not attempted.
  if (result.appointments == FileOutcome::Failed) return result;
  result.addresses = makeStore(engine, access, addressFile, result.error);
  return result;
}

}  // namespace orbilo::demo
