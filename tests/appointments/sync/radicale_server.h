#pragma once
// The CalDAV side of the sync tests: Radicale on a free port of 127.0.0.1,
// started with a config of its own (two users, anna:geheim and
// bernd:anders), its port read from its log, stopped by its process id;
// and python3-caldav playing the phone that edits the same calendars
// (caldav_phone.py beside this file).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orbilo::testing {

// Starts `args` with standard output and error into `out`; -1 when it cannot.
[[nodiscard]] pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& out);

class Radicale {
 public:
  // False with the reason (for GTEST_SKIP) when a tool is missing or
  // Radicale does not come up.
  bool start(std::string& why);
  void stop();
  ~Radicale() { stop(); }
  [[nodiscard]] std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// The phone's answer to `command` on anna's `calendar`: for "list",
// "UID<TAB>SUMMARY<TAB>START<TAB>END" lines, sorted. A failing command
// fails the test.
std::vector<std::string> phone(const Radicale& server, const std::string& calendar,
                               const std::vector<std::string>& command);

}  // namespace orbilo::testing
