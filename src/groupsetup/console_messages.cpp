/*
 * Writes message boxes to a text stream with a fixed answer, and judges from the environment or
 * the platform name whether a screen can be used.
 */
#include "groupsetup/console_messages.h"

#include <QtGlobal>

namespace orbilo::groupsetup {

int ConsoleMessages::answer(const platform::MessageRequest& request) {
  if (!request.caption.isEmpty()) out_ << request.caption.toStdString() << ": ";
  out_ << request.text.toStdString() << std::endl;
  return request.style == platform::kStyleQuestion ? platform::kIdNo : platform::kIdOk;
}

bool noDisplayAvailable() {
  // A variable that is set but empty counts as missing here.
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
         qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool isHeadlessPlatform(const QString& platformName) {
  return platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal");
}

}  // namespace orbilo::groupsetup
