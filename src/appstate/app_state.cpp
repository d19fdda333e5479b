/*
 * Builds the program-wide state and keeps its dependent fields in step. The public constructors
 * only choose the engine; the private one connects the access layer, the damage watch, the rest
 * after a save and the settings. Later changes to the time division go through setSlotLabels,
 * which sizes the row table to match. Builds with ORBILO_CHECK_INVARIANTS verify the result and
 * abort on a broken rule.
 */
#include "appstate/app_state.h"

#include <strings.h>

#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#ifdef ORBILO_CHECK_INVARIANTS
#include <cstdio>
#include <cstdlib>
#endif

#include "platform/qt/config_paths.h"
#include "platform/qt/icons.h"
#include "records/appointments/record_keys.h"

namespace orbilo::shell {

// The ending is compared without regard to case and cut off: "PLAN.DT" gives "PLAN". With no
// appointment file open the name is empty, so only the address base comes back.
std::vector<std::string> AppState::storeBases() const {
  std::vector<std::string> bases{addressBase};
  const std::size_t n = appointmentDataFile.size();
  if (n > 3 && ::strcasecmp(appointmentDataFile.c_str() + n - 3, ".dt") == 0)
    bases.push_back(appointmentDataFile.substr(0, n - 3));
  return bases;
}

// The test for a positive handle matters while the address file is closed: addressStore is then 0,
// and a handle of 0 would match it.
store::NamedFile AppState::namedStore(int handle) const {
  if (handle > 0 && handle == addressStore) return {addressBase + ".dt", true};
  return {appointmentDataFile, false};
}

AppState::AppState(const calendar::Clock& clockSource, platform::PlatformServices& services)
    : AppState(clockSource, services, std::make_unique<store::StoreEngine>()) {}

AppState::AppState(const calendar::Clock& clockSource, platform::PlatformServices& services,
                   store::FileSystem& files)
    : AppState(clockSource, services, std::make_unique<store::StoreEngine>(files)) {}

// The lambda given to `access` reads slotCount at each call, so a time division loaded later is
// seen without telling the access layer.
AppState::AppState(const calendar::Clock& clockSource, platform::PlatformServices& services,
                   std::unique_ptr<store::StoreEngine> ownEngine)
    : ownEngine_(std::move(ownEngine)),
      engine(*ownEngine_),
      accessMessages(services, damageWatch),
      access(damageWatch, accessMessages, [this] { return slotCount; }),
      plannerRows(kInitialPlannerRows),
      overviewCells(21, 0),
      clock(clockSource),
      platform(services) {
  access.setFileNames([this](int handle) { return namedStore(handle); });
  damageWatch.setSyncListener([this](int) { storeRest.saved(); });
  // settings() dereferences its pointer unchecked, so a host has to be in place before the
  // constructor ends.
  setSettingsHost(
      std::make_unique<FileSettingsHost>(platform::settingsHostPath(QStringLiteral("orbilo")).toStdString()));
}

AppState::~AppState() = default;

void AppState::tellDamageLater(QObject* context, int handle) {
  QTimer::singleShot(0, context, [this, handle] {
    // Compared when the timer fires, since the store may have been closed after the call.
    if (handle > 0 && (handle == appointmentStore || handle == addressStore)) damageWatch.noteDamage(handle);
  });
}

void AppState::setSlotLabels(std::vector<std::string> labels) {
  slotLabels = std::move(labels);
  slotCount = static_cast<int>(slotLabels.size());
  // Labels and count are already set here because resetPlannerRows checks the invariants itself.
  // With 25 labels it is asked for 35 rows; an empty list leaves the rows as they are.
  if (slotCount > 0) resetPlannerRows(static_cast<std::size_t>(slotCount) + kInitialPlannerRows);
  checkInvariants();
}

// The table never shrinks: asked for 12 rows while it has 35, it clears and keeps all 35. The
// shown count drops to 0, so the caller has to fill the rows and set it again.
void AppState::resetPlannerRows(std::size_t rows) {
  const std::size_t keep = std::max<std::size_t>(rows, kInitialPlannerRows);
  plannerRows.assign(std::max(keep, plannerRows.size()), PlannerRow{});
  plannerRowCount = 0;
  checkInvariants();
}

#ifdef ORBILO_CHECK_INVARIANTS
namespace {

[[noreturn]] void stateRuleBroken(const char* rule) {
  std::fprintf(stderr, "AppState: invariant broken: %s\n", rule);
  std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "hh.mm" as the time division writes it; a day that starts before
// midnight gives "-h.mm".
bool isSlotClock(const std::string& label) {
  // Checks the shape, not the hour's range: "08.30" and "-1.30" pass, and so does "29.30", but
  // "8.30" is too short and "08.60" fails on its minutes.
  return label.size() == 5 && (isDigit(label[0]) || label[0] == '-') && isDigit(label[1]) &&
         label[2] == '.' && label[3] >= '0' && label[3] <= '5' && isDigit(label[4]);
}

// A store handle names a store the engine has open.
bool isOpen(const store::StoreEngine& engine, int handle) { return engine.dataSize(handle) >= 0; }

}  // namespace

void AppState::checkInvariants() const {
  if (slotCount != static_cast<int>(slotLabels.size())) stateRuleBroken("slotCount == slotLabels.size()");
  if (!slotLabels.empty() && slotLabels.front() != appointments::kTopicLabel)
    stateRuleBroken("slot label 0 is \"Thema\"");
  // Skips the topic label at the front. An empty list must not be stepped into, hence the offset
  // of 0.
  if (!std::all_of(slotLabels.begin() + (slotLabels.empty() ? 0 : 1), slotLabels.end(), isSlotClock))
    stateRuleBroken("slot labels 1.. are clock times \"hh.mm\"");
  const auto rows = static_cast<std::size_t>(std::max(kInitialPlannerRows, slotCount + kInitialPlannerRows));
  if (plannerRows.size() < rows) stateRuleBroken("plannerRows has at least max(10, slotCount + 10) rows");
  if (plannerRowCount < 0 || static_cast<std::size_t>(plannerRowCount) > plannerRows.size())
    stateRuleBroken("plannerRowCount lies within plannerRows");
  // Handle 0 means closed and is never looked up in the engine.
  if (appointmentStore < 0 || (appointmentStore > 0 && !isOpen(engine, appointmentStore)))
    stateRuleBroken("appointmentStore > 0 exactly while an appointment file is open");
  if (appointmentStore == 0 && !appointmentDataFile.empty())
    stateRuleBroken("appointmentDataFile is empty while no appointment file is open");
  if (addressStore < 0 || (addressStore > 0 && !isOpen(engine, addressStore)))
    stateRuleBroken("addressStore > 0 while the address file is open");
}
#endif

void MessageBoxSink::showMessage(std::string_view utf8) {
  if (watch_.quiet()) return;
  // The length is passed along because a string_view need not end in a null byte.
  platform_.messageBox(nullptr, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                       QString(), platform::kStyleExclamation);
}

// The old settings go before the host they were built over, and the new ones are built only once
// the new host is in place. A reference taken from settings() earlier is invalid after this call.
void AppState::setSettingsHost(std::unique_ptr<SettingsHost> host) {
  settings_.reset();
  settingsHost_ = std::move(host);
  settings_ = std::make_unique<Settings>(*settingsHost_);
}

int AppState::message(const QString& text, int style, const QString& caption) {
  return platform.messageBox(nullptr, text, caption, style);
}

void AppState::tell(const QString& text) {
  // The box's only button is OK: there is no answer to look at.
  platform.messageBox(nullptr, text, QString(), platform::kStyleExclamation);
}

void AppState::loadRowBitmaps(qreal devicePixelRatio) {
  // Emptied first, so a second call with another pixel ratio leaves no picture of the old one.
  rowBitmaps.clear();
  for (const QString& name : platform::rowBitmapNames())
    rowBitmaps.insert(name, platform::rowBitmap(name, devicePixelRatio));
}

}  // namespace orbilo::shell
