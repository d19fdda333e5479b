// The sync's password in a real desktop keyring (gnome-keyring on a private
// session bus), read back as vdirsyncer reads it: through the lookup
// command; and a desktop without a keyring, where nothing is kept.
#include "platform/keyring/keyring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "appointments/sync/sync_process.h"
#include "tests/platform/keyring/secret_service.h"
#include "tests/support/run_program.h"

namespace orbilo::testing {
namespace {

namespace fs = std::filesystem;

std::string lookedUp(const platform::KeyringEntry& entry, int* exitCode = nullptr) {
  const appointments::sync::ProgramRun run =
      appointments::sync::runCollecting(platform::lookupCommand(entry), "", nullptr);
  if (exitCode) *exitCode = run.exitCode;
  return run.out;
}

TEST(Keyring, KeepsThePasswordOfEachServerAndUserApartAndTheLookupCommandReadsIt) {
  SecretService service;
  if (const std::string why = service.start(true); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(platform::keyringMissing(), "");
  const platform::KeyringEntry anna{"http://127.0.0.1:5232/", "anna"};
  const platform::KeyringEntry bernd{"http://127.0.0.1:5232/", "bernd"};
  const platform::KeyringEntry otherServer{"https://kalender.example/dav/", "anna"};
  // A password with what a shell or a config would take apart.
  const std::string secret = "ge heim\"$(rm -rf ~)'\\ä";
  ASSERT_TRUE(platform::storePassword(anna, secret).ok);
  ASSERT_TRUE(platform::storePassword(bernd, "anders").ok);

  EXPECT_TRUE(platform::findPassword(anna).found);
  EXPECT_FALSE(platform::findPassword(otherServer).found);
  EXPECT_EQ(lookedUp(anna), secret);
  EXPECT_EQ(lookedUp(bernd), "anders");
  // The command names the entry; the password is never among its
  // arguments, and vdirsyncer, which takes them for paths, reads them as
  // they are.
  for (const std::string& argument : platform::lookupCommand(anna)) {
    EXPECT_EQ(argument.find("heim"), std::string::npos) << argument;
    EXPECT_EQ(argument.find_first_of("/~"), std::string::npos) << argument;
  }

  ASSERT_TRUE(platform::storePassword(anna, "neu").ok);  // a new password replaces the old one
  EXPECT_EQ(lookedUp(anna), "neu");
  ASSERT_TRUE(platform::clearPassword(anna).ok);
  EXPECT_FALSE(platform::findPassword(anna).found);
  int code = 0;
  EXPECT_EQ(lookedUp(anna, &code), "");
  EXPECT_NE(code, 0);
  EXPECT_EQ(lookedUp(bernd), "anders");
}

// The files below HOME that hold `text`.
std::vector<fs::path> filesHolding(const std::string& text) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& item : fs::recursive_directory_iterator(std::getenv("HOME"), ec))
    if (item.is_regular_file() && fileText(item.path()).find(text) != std::string::npos)
      found.push_back(item.path());
  return found;
}

TEST(Keyring, WithoutASecretServiceSaysSoAndKeepsNothing) {
  // No session bus at all, then a bus on which no Secret Service answers
  // (and none can be started).
  EXPECT_NE(platform::keyringMissing().find("Kein Schlüsselbund"), std::string::npos);
  SecretService busAlone;
  if (const std::string why = busAlone.start(false); !why.empty()) GTEST_SKIP() << why;
  EXPECT_NE(platform::keyringMissing().find("Kein Schlüsselbund"), std::string::npos);
  const platform::KeyringAnswer stored =
      platform::storePassword({"http://127.0.0.1:5232/", "anna"}, "unvergesslich");
  EXPECT_FALSE(stored.ok);
  EXPECT_FALSE(stored.error.empty());
  EXPECT_EQ(filesHolding("unvergesslich"), std::vector<fs::path>{});
}

}  // namespace
}  // namespace orbilo::testing
