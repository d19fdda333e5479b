/*
 * Decides whether a store may be opened, and tells the user why when it may not. admitStore probes
 * the store and turns the state found into a verdict, a message or an offer of repair;
 * repairAfterYes asks, repairs and reports a failure. Appointment and address stores share this
 * path: the kind selects the layout for probe and repair, and forKind adapts the wording. Messages
 * are shown here, so the caller needs only the result, except for a missing file, which is
 * reported by verdict alone.
 */
#include "appointments/dialogs/store_admission.h"

#include "appstate/app_state.h"
#include "dialogkit/wait_cursor.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "store/access/lock_holder.h"
#include "store/engine/store_engine.h"

namespace orbilo::appointments {
namespace {

using store::PathType;
using store::StoreState;

// %1 the file, %2 what it is instead.
const QString kNotRegular = QStringLiteral(
    "„%1“ ist keine gewöhnliche Datei, sondern %2, und kann nicht als Termindatei geöffnet werden.");
const QString kNotAStore = QStringLiteral("„%1“ ist keine Termindatei.");
const QString kNoAccess =
    QStringLiteral("Die Termindatei „%1“ darf nicht geöffnet werden: Ihnen fehlt das Recht dazu.");
const QString kTooManyOpen =
    QStringLiteral("„%1“ kann jetzt nicht geöffnet werden: Orbilo hat zu viele Dateien offen.");
// %1 the file, %2 who holds it (may be empty).
const QString kLocked = QStringLiteral(
    "Die Termindatei „%1“ wird gerade von einem anderen Programm%2 bearbeitet.\n\n"
    "Beenden Sie es zuerst, oder öffnen Sie eine andere Datei.");
const QString kDamaged =
    QStringLiteral("Die Termindatei „%1“ ist beschädigt.\n\nSoll Orbilo sie jetzt reparieren und öffnen?");
const QString kRepairFailed = QStringLiteral("Die Termindatei „%1“ konnte nicht repariert werden.");

// The noun phrase for the second place in kNotRegular. The types without a wording of their own
// are listed by name and leave the switch for the general phrase at the end.
QString whatItIs(PathType type) {
  switch (type) {
    case PathType::Directory: return QStringLiteral("ein Verzeichnis");
    case PathType::Fifo: return QStringLiteral("eine benannte Pipe");
    case PathType::Socket: return QStringLiteral("ein Socket");
    case PathType::CharDevice:
    case PathType::BlockDevice: return QStringLiteral("ein Gerät");
    case PathType::Symlink: return QStringLiteral("eine symbolische Verknüpfung");
    case PathType::Missing:
    case PathType::Regular:
    case PathType::Other:
    case PathType::Unknown: break;
  }
  return QStringLiteral("etwas anderes");
}

QString onDisk(const std::string& file) { return QString::fromStdString(file); }

// The texts speak of the appointment file; the address file is named as such.
QString forKind(QString text, StoreKind kind) {
  if (kind == StoreKind::Addresses)
    text.replace(QStringLiteral("Termindatei"), QStringLiteral("Adressdatei"));
  return text;
}

// True only when the user answered Ja and the repair reported 1. Nein is the default button, so a
// hasty Enter does not change the file.
bool repairAfterYes(shell::AppState& state, const std::string& storeName, const QString& question,
                    const std::string& dataFile, StoreKind kind) {
  if (state.message(forKind(question, kind), platform::kStyleQuestionDefaultNo,
                    forKind(kRepairCaption, kind)) != platform::kIdYes)
    return false;
  // The inner block ends the wait cursor before the failure message appears.
  int repaired = 0;
  {
    const dialogkit::WaitCursor wait;
    repaired = state.engine.btRepair(storeName, layoutOf(kind));
  }
  if (repaired == 1) return true;
  state.tell(forKind(kRepairFailed.arg(onDisk(dataFile)), kind));
  return false;
}

}  // namespace

// Probe and repair both take their layout from here, so a store is repaired by the same
// description it was checked against.
const store::StoreLayout& layoutOf(StoreKind kind) {
  return kind == StoreKind::Addresses ? addresses::addressLayout() : appointmentLayout();
}

QString shownFileName(const std::string& dataFile) {
  QString name = QString::fromStdString(dataFile);
  // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole name stays.
  // "/daten/Praxis.DT" becomes "Praxis.DT" and then, as the extension is matched in either case,
  // "Praxis".
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  if (name.endsWith(QLatin1String(".dt"), Qt::CaseInsensitive)) name.chop(3);
  return name;
}

QString namingFile(const QString& message, const std::string& file) {
  return message + QStringLiteral("\n\n") + onDisk(file);
}

// Cases that only show a message leave the verdict as AdmissionResult sets it up; the switch
// changes it just for an open or a missing store.
AdmissionResult admitStore(shell::AppState& state, const std::string& storeName, StoreKind kind) {
  const store::StoreProbe probe = state.engine.probe(storeName, layoutOf(kind));
  AdmissionResult result;
  // The probe's own file name is preferred, as it may differ from the typed one in letter case.
  // When it gives none, the name is built: "/daten/Praxis" becomes "/daten/Praxis.dt".
  result.dataFile = probe.file.empty() ? storeName + ".dt" : probe.file;
  const QString file = onDisk(result.dataFile);
  switch (probe.state) {
    case StoreState::Clean: result.verdict = Admission::Open; break;
    case StoreState::Missing: result.verdict = Admission::Missing; break;
    case StoreState::NotRegular:
      state.tell(forKind(kNotRegular.arg(file, whatItIs(probe.type)), kind));
      break;
    case StoreState::NotAStore: state.tell(forKind(kNotAStore.arg(file), kind)); break;
    case StoreState::NoAccess: state.tell(forKind(kNoAccess.arg(file), kind)); break;
    case StoreState::TooManyOpen: state.tell(kTooManyOpen.arg(file)); break;
    case StoreState::Locked:
      // Our own writer lock, when the file asked for is the one open here.
      if (kind == StoreKind::Appointments && state.hasAppointmentFile() &&
          state.appointmentDataFile == result.dataFile) {
        result.verdict = Admission::Open;
        // Lets the caller tell this case from a store that nobody holds, although both get the
        // verdict Open.
        result.heldByUs = true;
        break;
      }
      state.tell(forKind(kLocked.arg(file, QString::fromStdString(store::holderText(probe.holder))), kind));
      break;
    case StoreState::LeftOpen:
      // A store left open and a damaged one differ only in the question asked. After Nein or a
      // failed repair the verdict is not raised to Open.
      if (repairAfterYes(state, storeName, kRepairQuestion.arg(file), result.dataFile, kind))
        result.verdict = Admission::Open;
      break;
    case StoreState::Damaged:
      if (repairAfterYes(state, storeName, kDamaged.arg(file), result.dataFile, kind))
        result.verdict = Admission::Open;
      break;
  }
  return result;
}

}  // namespace orbilo::appointments
