#include "appstate/app_state.h"

#include <strings.h>

#include <QMenuBar>
#include <QWidget>
#include <algorithm>

#include "platform/qt/config_paths.h"
#include "platform/qt/icons.h"
#include "records/addresses/address_store.h"

namespace orbilo::shell {

std::vector<std::string> AppState::storeBases() const {
  std::vector<std::string> bases{std::string(addresses::kAddressStoreName)};
  const std::size_t n = appointmentDataFile.size();
  if (n > 3 && ::strcasecmp(appointmentDataFile.c_str() + n - 3, ".dt") == 0)
    bases.push_back(appointmentDataFile.substr(0, n - 3));
  return bases;
}

AppState::AppState(const calendar::Clock& clockSource, platform::PlatformServices& services)
    : AppState(clockSource, services, std::make_unique<store::StoreEngine>()) {}

AppState::AppState(const calendar::Clock& clockSource, platform::PlatformServices& services,
                   store::FileSystem& files)
    : AppState(clockSource, services, std::make_unique<store::StoreEngine>(files)) {}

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
  setSettingsHost(
      std::make_unique<FileSettingsHost>(platform::settingsHostPath(QStringLiteral("orbilo")).toStdString()));
}

AppState::~AppState() = default;

void AppState::setSlotLabels(std::vector<std::string> labels) {
  slotLabels = std::move(labels);
  slotCount = static_cast<int>(slotLabels.size());
  if (slotCount > 0) resetPlannerRows(static_cast<std::size_t>(slotCount) + kInitialPlannerRows);
}

void AppState::resetPlannerRows(std::size_t rows) {
  const std::size_t keep = std::max<std::size_t>(rows, kInitialPlannerRows);
  plannerRows.assign(std::max(keep, plannerRows.size()), PlannerRow{});
  plannerRowCount = 0;
}

void MessageBoxSink::showMessage(std::string_view utf8) {
  if (watch_.quiet()) return;
  platform_.messageBox(nullptr, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                       QString(), platform::kStyleExclamation);
}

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
  rowBitmaps.clear();
  for (const QString& name : platform::rowBitmapNames())
    rowBitmaps.insert(name, platform::rowBitmap(name, devicePixelRatio));
}

}  // namespace orbilo::shell
