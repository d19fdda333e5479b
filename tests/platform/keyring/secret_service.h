#pragma once
// A desktop keyring for one test: a private session bus (PrivateBus) made
// this process's session bus, and on it gnome-keyring-daemon with only its
// Secret Service, its login keyring made and unlocked with a known test
// password given on its standard input. Without the keyring the bus alone
// stands for a desktop that has none. Both are stopped by their process
// ids when the object goes, and the bus address is taken back.

#include <QProcess>
#include <QString>
#include <string>

#include "tests/platform/qt/private_bus.h"

namespace orbilo::testing {

class SecretService {
 public:
  SecretService() = default;
  ~SecretService();
  SecretService(const SecretService&) = delete;
  SecretService& operator=(const SecretService&) = delete;

  // Empty when the bus (and with `withKeyring` the Secret Service on it)
  // answers; otherwise why not, for GTEST_SKIP.
  [[nodiscard]] std::string start(bool withKeyring);

 private:
  PrivateBus bus_;
  QProcess keyring_;
};

}  // namespace orbilo::testing
