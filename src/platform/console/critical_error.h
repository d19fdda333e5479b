#pragma once
// The critical-error hook: what happens when a drive fails while it is used.
//
// An I/O error of the drive itself (the medium, not the request) is put to
// the user, who may retry: the program installs a handler once, and every
// access to the target drive runs through guard(). Errors of the request
// (no such file, no permission, name too long) are not critical and come
// back to the caller at once.

#include <functional>

namespace orbilo::console {

struct CriticalError {
  char driveLetter;  // lower case, 'c' to 'm'
  int errorNumber;   // errno of the failed access
  bool isDisk;       // false: the drive is not a directory (a device)
};

enum class CriticalAnswer { retry, fail };

class CriticalErrorHook {
 public:
  using Handler = std::function<CriticalAnswer(const CriticalError&)>;

  // Without a handler every critical error simply fails.
  void install(Handler handler) { handler_ = std::move(handler); }

  // Runs the access until it returns 0, returns a non-critical error, or the
  // handler answers fail; returns the access's last errno (0 on success).
  [[nodiscard]] int guard(char driveLetter, bool isDisk, const std::function<int()>& access) const;

  // EIO, EROFS, ENXIO, ENODEV, ENOMEDIUM and their kin: the drive failed.
  [[nodiscard]] static bool isCritical(int errorNumber);

 private:
  Handler handler_;
};

}  // namespace orbilo::console
