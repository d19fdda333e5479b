/*
 * Sets up an application state over a fresh directory, fills its stores with records and takes it
 * all down again. The directory is the process's current one in between, so worlds that overlap
 * must end in reverse order. Open stores are handles in the state, where 0 means none. A store
 * must be opened before records are put into it, and appointments find their slot through the
 * labels in the state, which setDivision replaces.
 */
#include "tests/support/app_world.h"

#include <QCoreApplication>
#include <memory>

#include "appointments/dayrows/slot_labels.h"
#include "records/addresses/address_record.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/settings_records.h"
#include "records/settings/settings_host.h"
#include "tests/support/sandbox.h"

namespace orbilo::testing {

using appointments::AppointmentRecord;

namespace {

QString pathIn(const std::filesystem::path& dir, const char* name) {
  return QString::fromStdString((dir / name).string());
}

}  // namespace

// Members are initialised in the order of their declaration: dir comes first because the paths are
// built from it, and state comes after the clock and platform it is given.
AppWorld::AppWorld(calendar::LocalDateTime now)
    : dir(freshDirectory("world")),
      base((dir / "termine").string()),
      clock(now),
      platform(pathIn(dir, "win.ini")),
      state(clock, platform) {
  platform.messageBoxes().setResponder(&responder);
  platform.setFileChooser(&files);
  state.setSettingsHost(std::make_unique<shell::FileSettingsHost>((dir / "orbilo.settings").string()));
  EXPECT_EQ(state.settings().readSettingsBlock(), 1);
  planner.appState = &state;
  previousDirectory_ = std::filesystem::current_path();
  std::filesystem::current_path(dir);
}

AppWorld::~AppWorld() {
  // Deleted-later windows go before the files they may still write to.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  closeFile();
  if (state.addressStore > 0) {
    EXPECT_EQ(state.access.recClose(state.addressStore), 1);
  }
  state.addressStore = 0;
  // The responder and the file chooser are declared after platform and so destroyed before it.
  // Clearing the pointers keeps it from holding dead objects.
  platform.messageBoxes().setResponder(nullptr);
  platform.setFileChooser(nullptr);
  std::filesystem::current_path(previousDirectory_);
}

// Close an open file first, since its handle is overwritten here. The new base is kept for
// reopenFile.
void AppWorld::openNewFile(const std::string& name) {
  base = (dir / name).string();
  ASSERT_EQ(appointments::createAppointmentStore(state.engine, base), 1);
  state.appointmentStore = state.access.recOpen(base);
  ASSERT_GT(state.appointmentStore, 0);
}

void AppWorld::closeFile() {
  if (state.appointmentStore > 0) {
    EXPECT_EQ(state.access.recClose(state.appointmentStore), 1);
  }
  // With the handle at 0 a second call does nothing, so a test may close the file itself before
  // the destructor does.
  state.appointmentStore = 0;
}

void AppWorld::reopenFile() {
  closeFile();
  state.appointmentStore = state.access.recOpen(base);
  ASSERT_GT(state.appointmentStore, 0);
}

void AppWorld::setDivision(const std::string& length, const std::string& start, const std::string& end) {
  AppointmentRecord rec;
  appointments::makeTimeDivisionRecord(rec, {length, start, end});
  put(rec);
  // Made from the same three texts as the stored record, so file and state agree. Texts that give
  // no labels fail only after the record is stored.
  const auto labels = appointments::slotLabelsFromTexts({length, start, end});
  ASSERT_TRUE(labels.has_value());
  state.setSlotLabels(*labels);
}

// Made anew for each call, so it starts from the handle and labels of that moment, also after
// reopenFile or setDivision.
AppointmentWriter AppWorld::writer() { return {state.access, state.appointmentStore, state.slotLabels}; }

void AppWorld::nameObject(int code, const std::string& name) { writer().objectName(code, name); }

void AppWorld::put(AppointmentRecord rec) { writer().record(rec); }

void AppWorld::putAppointment(const std::string& sortDay, const std::string& label, const std::string& text,
                              int priority, std::uint32_t alarm, int object, bool note) {
  // With the default division "Thema" is slot 0, "08.00" slot 1 and "17.00" slot 10.
  const int slot = appointments::slotIndexOf(state.slotLabels, label);
  writer().appointment(sortDay, label, slot, text, priority, alarm, object, note);
}

void AppWorld::putFixed(const appointments::FixedRule& rule, const std::string& text, std::uint32_t alarm) {
  writer().fixed(rule, text, alarm);
}

// The record serves as both search key and result buffer. Any answer but 1 gives nullopt, so a
// failed read looks like a missing record.
std::optional<AppointmentRecord> AppWorld::read(const std::string& key) {
  AppointmentRecord rec;
  rec.setPrimaryKey(key);
  // 0 only says that no record is current yet; -1 would be a damaged index.
  EXPECT_GE(state.access.select(state.appointmentStore, appointments::kPrimaryIndex), 0);
  if (state.access.recRead(state.appointmentStore, rec.data()) != 1) return std::nullopt;
  return rec;
}

int AppWorld::recordCount() { return static_cast<int>(state.engine.btCount(state.appointmentStore)); }

void AppWorld::fillRowsWithSlots() {
  // Ten rows more than there are slots, but the row count covers the slots only: 11 slots give 21
  // rows and a count of 11.
  state.resetPlannerRows(state.slotLabels.size() + 10);
  for (std::size_t i = 0; i < state.slotLabels.size(); ++i) {
    state.plannerRows[i].rowLabel = state.slotLabels[i];
  }
  state.plannerRowCount = static_cast<int>(state.slotLabels.size());
}

void AppWorld::openNewAddressFile() {
  const std::string addressBase = (dir / "adressen").string();
  ASSERT_EQ(addresses::createAddressStore(state.engine, addressBase), 1);
  state.addressStore = state.access.recOpen(addressBase);
  state.addressBase = addressBase;
  ASSERT_GT(state.addressStore, 0);
}

void AppWorld::putAddress(const std::string& name, const std::string& birthday) {
  addresses::AddressRecord rec;
  ASSERT_TRUE(rec.setUtf8(addresses::AddressRecord::kName, name));
  ASSERT_TRUE(rec.set(addresses::AddressRecord::kBirthday, birthday));
  // Has to follow the setting of the birthday and precede the save, so that the stored key matches
  // the date.
  rec.updateBirthdayKey();
  ASSERT_EQ(state.access.recSave(state.addressStore, rec.data()), 1);
}

}  // namespace orbilo::testing

namespace orbilo::platform {

void PrintTo(const FileRequest& request, std::ostream* os) {
  // The arg call with several texts replaces all places in one pass, so a "%1" inside a caption or
  // filter is printed as it is.
  const QString text =
      QStringLiteral("{%1, \"%2\", dir \"%3\", name \"%4\", filter \"%5\"}")
          .arg(request.action == FileAction::Save ? QStringLiteral("Save") : QStringLiteral("Open"),
               request.caption, request.directory, request.suggestedName, request.filter);
  *os << text.toStdString();
}

}  // namespace orbilo::platform
