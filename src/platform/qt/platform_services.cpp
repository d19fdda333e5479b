/*
 * Builds the services together and creates the launcher adapter on first request.
 */
#include "platform/qt/platform_services.h"

namespace orbilo::platform {

PlatformServices::PlatformServices(const QString& profilePath, const QString& notificationBus)
    : profile_(profilePath), notifier_(notificationBus) {}

PlatformServices::~PlatformServices() = default;

LauncherAdapter& PlatformServices::startLauncher(LauncherPaths paths) {
  // Later calls ignore `paths` and return the first adapter.
  if (!launcher_) launcher_ = std::make_unique<LauncherAdapter>(bus_, profile_, std::move(paths));
  return *launcher_;
}

}  // namespace orbilo::platform
