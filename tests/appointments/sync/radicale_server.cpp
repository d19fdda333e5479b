/*
 * Runs a private Radicale server for a test and plays the phone that edits its calendars. start()
 * checks the tools, writes users and config into a fresh directory, launches the server with its
 * output going to a log, and polls that log until it names the port. root() builds from that port
 * the URL which phone() hands to the Python script, so start() has to succeed first. stop() ends
 * the process, and the destructor calls it as well.
 */
#include "tests/appointments/sync/radicale_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/sandbox.h"

extern char** environ;

namespace orbilo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kPython = "/usr/bin/python3";

bool onPath(const std::string& program) {
  return runToFile({"sh", "-c", "command -v " + program}, "/dev/null") == 0;
}

}  // namespace

pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& out) {
  // posix_spawnp wants writable char pointers ended by a null one. They point into copy, which
  // must stay alive and unchanged until the call returns.
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Error output joins the file opened for descriptor 1, so this has to follow the addopen.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool Radicale::start(std::string& why) {
  for (const char* p : {"radicale", "vdirsyncer", "curl"})
    if (!onPath(p)) {
      why = std::string(p) + " is not installed (scripts/install-deps)";
      return false;
    }
  if (runToFile({kPython, "-c", "import caldav"}, "/dev/null") != 0) {
    why = "python3-caldav is not installed (scripts/install-deps)";
    return false;
  }
  dir_ = freshDirectory("radicale");
  // Opens each directory on the way up for passing through: the server may run as nobody and must
  // still reach its config.
  for (fs::path p = dir_; p != p.root_path(); p = p.parent_path()) ::chmod(p.c_str(), 0755);
  fs::create_directories(dir_ / "store");
  std::ofstream(dir_ / "users") << "anna:geheim\nbernd:anders\n";
  // Port 0 lets the system pick a free one; the real number is then known only from the log.
  std::ofstream(dir_ / "config")
      << "[server]\nhosts = 127.0.0.1:0\n[auth]\ntype = htpasswd\nhtpasswd_filename = "
      << (dir_ / "users").string()
      << "\nhtpasswd_encryption = plain\ndelay = 0\n[storage]\nfilesystem_folder = "
      << (dir_ / "store").string() << "\n[rights]\ntype = owner_only\n[logging]\nlevel = info\n";
  // Ends the server after 900 seconds should the test die before it reaches stop().
  std::vector<std::string> args = {"timeout", "900", "radicale", "-C", (dir_ / "config").string()};
  if (::geteuid() == 0) {
    // Radicale as root would own its storage as root: run it as nobody.
    if (::chown((dir_ / "store").c_str(), 65534, 65534) != 0) {
      why = "the storage folder cannot be given to nobody";
      return false;
    }
    args.insert(args.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  }
  pid_ = spawn(args, dir_ / "log");
  // At most 200 waits of 50 ms, about ten seconds, for both the ready message and the port.
  for (int i = 0; i < 200 && port_ == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string log = fileText(dir_ / "log");
    std::smatch m;
    if (log.find("Radicale server ready") != std::string::npos &&
        std::regex_search(log, m, std::regex(R"(Listening on '\[127\.0\.0\.1\]:(\d+)')")))
      port_ = std::stoi(m[1]);
  }
  if (port_ == 0) why = "Radicale did not start: " + fileText(dir_ / "log");
  return port_ != 0;
}

void Radicale::stop() {
  // Keeps kill() from getting -1, which would signal every process it may reach, and lets stop()
  // run twice. port_ stays, so root() still names the old address.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

std::vector<std::string> phone(const Radicale& server, const std::string& calendar,
                               const std::vector<std::string>& command) {
  std::vector<std::string> args = {kPython,
                                   (sourceDir() / "tests/appointments/sync/caldav_phone.py").string(),
                                   server.root() + "anna/" + calendar + "/", "anna", "geheim"};
  args.insert(args.end(), command.begin(), command.end());
  const fs::path out = freshDirectory("phone") / "out";
  EXPECT_EQ(runToFile(args, out, ErrorOutput::IntoTheFile), 0) << command.front() << ": " << fileText(out);
  std::vector<std::string> lines;
  std::istringstream in(fileText(out));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace orbilo::testing
