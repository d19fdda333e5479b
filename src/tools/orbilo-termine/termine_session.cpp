/*
 * Opens the appointment and address files for the commands and turns what can go wrong into German
 * messages. Both ways of opening first probe the file, so a refusal can name its cause, and then
 * open it through the engine. Reading goes on despite a lock or an unclean close; writing demands
 * a clean file. The handles live in the shared state, where 0 means not open, and the destructor
 * closes those still open. After an appointment file is opened its time division is loaded,
 * without which the session is refused.
 */
#include "tools/orbilo-termine/termine_session.h"

#include <algorithm>
#include <filesystem>

#include "appointments/dayrows/slot_labels.h"
#include "appstate/time_division.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "store/access/lock_holder.h"
#include "store/engine/store_engine.h"

namespace orbilo::termine {
namespace {

// Compared exactly with the name of the process holding the lock, to tell the user that it is the
// planner.
constexpr const char* kPlannerProgram = "orbilo";

}  // namespace

// Only a final ".dt" in any ASCII case is cut: "demo.DT" gives "demo", while "demo.txt" keeps its
// extension. A file named just ".dt" stays whole, since its dot is at position 0, and the
// directory part is left alone.
std::string storeBase(const std::string& file) {
  const std::filesystem::path p(file);
  std::string name = p.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == ".dt") name.resize(dot);
  }
  return (p.parent_path() / name).string();
}

// `platform_` is declared before `state_` and so is built first; `state_` is handed a reference to
// it and is destroyed before it.
TermineSession::TermineSession(const calendar::Clock& clock) : platform_(), state_(clock, platform_) {}

// Runs while `state_` and its engine still exist. It also covers sessions whose opening failed
// after the handle was stored.
TermineSession::~TermineSession() {
  if (state_.appointmentStore > 0) state_.engine.btClose(state_.appointmentStore);
  if (state_.addressStore > 0) state_.engine.btClose(state_.addressStore);
}

// Returns a handle above 0, or 0 on any failure. `lastFile_` is set before the first return, so
// callers can name the file even then. A missing file is reported only if `required`.
int TermineSession::openReadOnly(const std::string& base, std::ostream& err, bool required,
                                 const store::StoreLayout& layout) {
  const store::StoreProbe probe = state_.engine.probe(base, layout);
  lastFile_ = probe.file.empty() ? base + ".dt" : probe.file;
  using store::StoreState;
  switch (probe.state) {
    case StoreState::Clean:
    case StoreState::Locked:  // a writer is at work: reading waits for its flush
      break;
    case StoreState::LeftOpen:
      err << "orbilo-termine: Warnung: " << base
          << " wurde nicht ordentlich geschlossen; die Datei wird gelesen, aber nicht repariert (das tut der "
             "Planer beim Öffnen).\n";
      break;
    case StoreState::Missing:
      if (required) err << "orbilo-termine: " << base << ".dt gibt es nicht.\n";
      return 0;
    case StoreState::NotRegular:
      err << "orbilo-termine: " << probe.file << " ist keine gewöhnliche Datei.\n";
      return 0;
    case StoreState::NoAccess:
      err << "orbilo-termine: " << probe.file << " darf nicht gelesen werden.\n";
      return 0;
    case StoreState::NotAStore:
      err << "orbilo-termine: " << probe.file << " ist keine Termindatei.\n";
      return 0;
    case StoreState::Damaged:
      err << "orbilo-termine: " << probe.file
          << " ist beschädigt; öffnen Sie die Datei im Planer, der sie reparieren kann.\n";
      return 0;
    case StoreState::TooManyOpen:  // only the open itself answers so; it is reported there
      break;
  }
  const int handle = state_.engine.btOpenReadOnly(base);
  if (handle <= 0)
    err << "orbilo-termine: " << base << " lässt sich nicht öffnen: " << state_.engine.btError() << "\n";
  return handle > 0 ? handle : 0;
}

bool TermineSession::openAppointments(const std::string& file, std::ostream& err) {
  const std::string base = storeBase(file);
  state_.appointmentStore = openReadOnly(base, err, true, appointments::appointmentLayout());
  appointmentFile_ = lastFile_;
  state_.checkInvariants();
  if (state_.appointmentStore <= 0) return false;
  return loadTimeDivision(base, err);
}

// Needs the open handle in `state_` first. Unreadable texts and texts that give no labels both
// skip setSlotLabels(), so the one test of `slotCount` catches either case.
bool TermineSession::loadTimeDivision(const std::string& base, std::ostream& err) {
  state_.fileTitle = std::filesystem::path(base).filename().string();
  if (const auto texts = shell::readTimeDivision(state_))
    if (auto labels = appointments::slotLabelsFromTexts(*texts)) state_.setSlotLabels(std::move(*labels));
  if (state_.slotCount == 0) {
    err << "orbilo-termine: " << base << " hat keine Zeiteinteilung.\n";
    return false;
  }
  return true;
}

bool TermineSession::openAppointmentsForWriting(const std::string& file, std::ostream& err) {
  const std::string base = storeBase(file);
  using store::StoreState;
  // Writes the message for a probe's state and returns false, so callers can return its result
  // directly. It serves both the probe before the open and the engine's own answer after a failed
  // open.
  const auto refuse = [&](const store::StoreProbe& probe) {
    switch (probe.state) {
      case StoreState::Locked: {
        const std::string holder = store::processName(probe.holder);
        err << "orbilo-termine: " << base << " ist gerade in einem anderen Programm zum Schreiben geöffnet";
        // The sentence is built in pieces: holder 4711 named "orbilo" adds " (Prozess 4711,
        // orbilo)" and then ", im Planer. …"; without a name only the number appears.
        if (probe.holder > 0)
          err << " (Prozess " << probe.holder << (holder.empty() ? "" : ", " + holder) << ")";
        if (holder == kPlannerProgram)
          err << ", im Planer. Importieren Sie dort (Datei \u2192 Importieren (iCalendar)\u2026) oder "
                 "schließen Sie die Datei und versuchen Sie es erneut.\n";
        else
          err << ". Versuchen Sie es erneut, wenn es die Datei geschlossen hat.\n";
        break;
      }
      case StoreState::LeftOpen:
        err << "orbilo-termine: " << base
            << " wurde nicht ordentlich geschlossen; öffnen Sie die Datei zuerst im Planer, der sie "
               "repariert.\n";
        break;
      case StoreState::Missing: err << "orbilo-termine: " << base << ".dt gibt es nicht.\n"; break;
      case StoreState::NotRegular:
        err << "orbilo-termine: " << probe.file << " ist keine gewöhnliche Datei.\n";
        break;
      case StoreState::NoAccess:
        err << "orbilo-termine: " << probe.file << " darf nicht geschrieben werden.\n";
        break;
      case StoreState::NotAStore:
        err << "orbilo-termine: " << probe.file << " ist keine Termindatei.\n";
        break;
      case StoreState::Damaged:
        err << "orbilo-termine: " << probe.file
            << " ist beschädigt; öffnen Sie die Datei im Planer, der sie reparieren kann.\n";
        break;
      // Clean gets here only after a failed btOpen(), as a clean probe is not refused; the
      // engine's error text then gives the reason.
      case StoreState::Clean:
      case StoreState::TooManyOpen:
        err << "orbilo-termine: " << base << " lässt sich nicht öffnen: " << state_.engine.btError() << "\n";
        break;
    }
    return false;
  };
  const store::StoreProbe probe = state_.engine.probe(base, appointments::appointmentLayout());
  // Stricter than openReadOnly(), which goes on for Locked and LeftOpen.
  if (probe.state != StoreState::Clean) return refuse(probe);
  // The engine itself: the access layer would answer a failure with a
  // message box, and the refusal below says more.
  state_.appointmentStore = std::max(state_.engine.btOpen(base), 0);
  state_.checkInvariants();
  if (state_.appointmentStore == 0) {
    return refuse(state_.engine.lastOpen());  // another writer came in between
  }
  state_.appointmentDataFile = probe.file;  // named by the import's report
  return loadTimeDivision(base, err);
}

bool TermineSession::openAddresses(const std::string& base, std::ostream& err) {
  state_.addressStore = openReadOnly(base, err, false, addresses::addressLayout());
  // Copied at once, because the next openReadOnly() overwrites `lastFile_`.
  addressFile_ = lastFile_;
  if (state_.addressStore > 0 && !addresses::hasAddressLayout(state_.engine, state_.addressStore)) {
    err << "orbilo-termine: " << base
        << ".dt ist keine Adressdatei (ihre Sätze haben einen anderen Aufbau).\n";
    (void)state_.engine.btClose(state_.addressStore);  // read only: nothing to lose
    // Keeps the destructor from closing the handle a second time and makes the result below false.
    state_.addressStore = 0;
  }
  state_.checkInvariants();
  return state_.addressStore > 0;
}

bool TermineSession::readFailed(std::ostream& err) const {
  const int handle = state_.damageWatch.damagedHandle();
  if (handle == 0) return false;
  const std::string& file = handle == state_.addressStore ? addressFile_ : appointmentFile_;
  err << "orbilo-termine: " << file
      << " ließ sich nicht vollständig lesen (beschädigt oder beim Lesen verändert); es wird nichts "
         "ausgegeben.\n";
  return true;
}

}  // namespace orbilo::termine
