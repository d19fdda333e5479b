#include "platform/qt/platform_services.h"

namespace orbilo::platform {

PlatformServices::PlatformServices(const QString& profilePath) : profile_(profilePath) {}

PlatformServices::~PlatformServices() = default;

LauncherAdapter& PlatformServices::startLauncher(LauncherPaths paths) {
  if (!launcher_) launcher_ = std::make_unique<LauncherAdapter>(bus_, profile_, std::move(paths));
  return *launcher_;
}

}  // namespace orbilo::platform
