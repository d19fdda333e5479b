#include "platform/console/critical_error.h"

#include <array>
#include <cerrno>

namespace orbilo::console {
namespace {

// Failures of the medium or the device, as the old drive errors were (drive
// not ready, write protected, sector not found, general failure).
constexpr std::array kCriticalErrors = {EIO,         EROFS,     ENXIO,     ENODEV, ENOMEDIUM,
                                        EMEDIUMTYPE, ETIMEDOUT, EREMOTEIO, ESTALE, EHOSTDOWN};

}  // namespace

bool CriticalErrorHook::isCritical(int errorNumber) {
  for (const int critical : kCriticalErrors) {
    if (critical == errorNumber) return true;
  }
  return false;
}

int CriticalErrorHook::guard(char driveLetter, bool isDisk, const std::function<int()>& access) const {
  for (;;) {
    const int error = access();
    if (error == 0 || !isCritical(error) || !handler_) return error;
    if (handler_(CriticalError{driveLetter, error, isDisk}) != CriticalAnswer::retry) return error;
  }
}

}  // namespace orbilo::console
