#pragma once
// A private dbus-daemon for one test, in its own directory, with a service
// directory for servers it may start on demand. Stopped by its process id.

#include <QProcess>
#include <QString>
#include <filesystem>

namespace orbilo::testing {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Makes `program` (with one argument) the on-demand server of `service`.
  // Call before start().
  void addActivatable(const QString& service, const QString& program, const QString& argument);
  // Empty when dbus-daemon cannot be started (the test then skips).
  [[nodiscard]] QString start();
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  QProcess daemon_;
};

}  // namespace orbilo::testing
