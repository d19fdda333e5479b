// The installer in a real terminal: tmux runs `install` from a distribution
// built here, the test types the form with send-keys and reads the screen
// with capture-pane. The set-up program in the distribution is a small
// stand-in that records how it was started, so no desktop is needed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/installer/installer_fixture.h"

namespace orbilo::testing {
namespace {

struct Captured {
  int exitCode = -1;
  std::string output;
};

// Runs a program without a shell and collects its standard output.
Captured capture(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    args.reserve(copy.size() + 1);
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  Captured result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Help and wrong arguments are answered before the screen or the drive map is
// touched: no terminal is needed for them.
TEST(InstallCommandLine, HelpExitsZeroAndAnythingElseExitsTwo) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"--hilfe"}, 0}, {{"--help"}, 0}, {{"--unbekannt"}, 2}, {{"c:\\orbilo"}, 2}, {{"--hilfe", "mehr"}, 2}};
  for (const auto& c : cases) {
    std::vector<std::string> argv{ORBILO_INSTALL_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Captured run = capture(argv);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.front();
    EXPECT_EQ(run.output.starts_with("Aufruf: install"), c.exitCode == 0) << run.output;
  }
}

class TmuxInstallTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    ::setenv("LC_ALL", "C.UTF-8", 1);
    if (capture({"tmux", "-V"}).exitCode != 0) GTEST_SKIP() << "tmux is not installed";
    fs::copy_file(ORBILO_INSTALL_BINARY, distribution_ / "install");
    socket_ = sandboxRoot() / "tmux.sock";
    driveD_ = freshDirectory("laufwerk-d");
    const fs::path map = sandboxRoot() / "home" / ".config" / "orbilo" / "laufwerke.ini";
    fs::create_directories(map.parent_path());
    std::ofstream(map) << "# Testlaufwerk\nd = " << driveD_.string() << "\n";
  }

  void TearDown() override {
    // A server that already ended with its last session leaves nothing to stop.
    if (!socket_.empty()) (void)tmux({"kill-server"});
  }

  Captured tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket_.string(), "-f", "/dev/null", "-u"});
    return capture(args);
  }

  std::string screen() { return tmux({"capture-pane", "-p", "-t", "orbilo"}).output; }

  // Polls the pane until the text shows (or ten seconds pass).
  bool waitFor(const std::string& text, std::string* seen = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      const std::string now = screen();
      if (now.find(text) != std::string::npos) {
        if (seen) *seen = now;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (seen) *seen = screen();
    return false;
  }

  void keys(std::vector<std::string> names) {
    names.insert(names.begin(), {"send-keys", "-t", "orbilo"});
    ASSERT_EQ(tmux(names).exitCode, 0);
  }
  void typeText(const std::string& text) {
    ASSERT_EQ(tmux({"send-keys", "-t", "orbilo", "-l", text}).exitCode, 0);
  }

  fs::path socket_;
  fs::path driveD_;
};

TEST_F(TmuxInstallTest, InstallsFromTheDistributionInARealTerminal) {
  const std::string install = (distribution_ / "install").string();
  const fs::path status = sandboxRoot() / "install-status.txt";
  // A small shell of the test's own keeps the pane open after install ends
  // and notes its exit status.
  ASSERT_EQ(
      tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "orbilo", "env", "TERM=screen-256color",
            "LC_ALL=C.UTF-8", "sh", "-c", "\"$0\"; echo $? > \"$1\"; sleep 30", install, status.string()})
          .exitCode,
      0);
  std::string seen;
  ASSERT_TRUE(waitFor("install.txt   Zeile", &seen)) << seen;
  EXPECT_NE(seen.find("Zweite Zeile mit Umlauten: äöü"), std::string::npos) << seen;
  keys({"Escape"});

  ASSERT_TRUE(waitFor("Laufwerk Verzeichnis", &seen)) << seen;
  EXPECT_NE(seen.find("Zeitmanagement mit einem Klick'"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Orbilo Classic 3.0 für Windows"), std::string::npos) << seen;
  EXPECT_NE(seen.find("c:\\      orbilo                Termine"), std::string::npos) << seen;
  EXPECT_NE(seen.find("<F2> Installation starten      <ESC> beenden"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Laufwerk angeben zB.(c,d,e,f)"), std::string::npos) << seen;

  typeText("d");
  keys({"Enter"});
  ASSERT_TRUE(waitFor("Verzeichnis angeben zB. orbilo."));
  typeText("Planer");
  keys({"Enter"});
  ASSERT_TRUE(waitFor("Gruppenbezeichnung angeben"));
  typeText("Büro Termine");
  ASSERT_TRUE(waitFor("d:\\      Planer                Büro Term", &seen)) << seen;
  keys({"F2"});

  ASSERT_TRUE(waitFor("100%", &seen)) << seen;
  EXPECT_NE(seen.find("Kopieren von ..."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Informationsdateien"), std::string::npos) << seen;
  EXPECT_NE(seen.find("░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░100%"),
            std::string::npos)
      << seen;

  ASSERT_TRUE(waitFor("Bitte warten...   Windows wird gestartet", &seen)) << seen;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until && readFile(status).empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(readFile(status), "1\n") << "install ends with exit code 1";

  const fs::path target = driveD_ / "Planer";
  for (const char* file : {"demo.dt", "demo.nx0", "demo.nx1", "orbilo", "start", "form1.wri", "orbilo.bmp"}) {
    EXPECT_TRUE(fs::is_regular_file(target / file)) << file;
  }
  EXPECT_EQ(readFile(sandboxRoot() / "home" / "start-aufruf.txt"), target.string() + "\nBüro\n")
      << "start ran in the installation directory with the group cut at its first blank";
}

TEST_F(TmuxInstallTest, ATerminalSmallerThan80x25IsAskedToGrowAndNothingIsAnsweredBlind) {
  const std::string install = (distribution_ / "install").string();
  ASSERT_EQ(tmux({"new-session", "-d", "-x", "60", "-y", "20", "-s", "orbilo", "env", "TERM=screen-256color",
                  "LC_ALL=C.UTF-8", install})
                .exitCode,
            0);
  std::string seen;
  ASSERT_TRUE(waitFor("Das Terminal ist zu klein.", &seen)) << seen;
  EXPECT_NE(seen.find("mindestens 80 x 25 Zeichen"), std::string::npos) << seen;
  keys({"Escape"});  // dropped: the viewer is not on screen
  ASSERT_EQ(tmux({"resize-window", "-t", "orbilo", "-x", "80", "-y", "25"}).exitCode, 0);
  ASSERT_TRUE(waitFor("install.txt   Zeile", &seen)) << "the viewer is still waiting for its key\n" << seen;
  keys({"Escape"});
  ASSERT_TRUE(waitFor("Laufwerk Verzeichnis", &seen)) << seen;
  keys({"Escape"});
}

// 80 x 24 is the default size of xterm, GNOME Terminal and Konsole. The
// viewer pages by 23 lines there and keeps its status line on screen; the
// form leaves the last row blank and so fits as it is.
TEST_F(TmuxInstallTest, ATerminalOf80x24ShowsTheViewerAndTheWholeForm) {
  const std::string install = (distribution_ / "install").string();
  ASSERT_EQ(tmux({"new-session", "-d", "-x", "80", "-y", "24", "-s", "orbilo", "env", "TERM=screen-256color",
                  "LC_ALL=C.UTF-8", install})
                .exitCode,
            0);
  std::string seen;
  ASSERT_TRUE(waitFor("install.txt   Zeile", &seen)) << seen;
  EXPECT_EQ(seen.find("Das Terminal ist zu klein."), std::string::npos) << seen;
  keys({"Escape"});
  ASSERT_TRUE(waitFor("Laufwerk angeben zB.(c,d,e,f)", &seen)) << seen;
  EXPECT_NE(seen.find("<F2> Installation starten      <ESC> beenden"), std::string::npos) << seen;
  keys({"Escape"});
}

// The distribution of this build (the dist target), with the real planner
// and the real set-up program, installed with the defaults into drive c:
// (the sandbox's home). Without a display, start writes its closing message
// on the terminal instead of showing a message box.
TEST_F(TmuxInstallTest, TheBuiltDistributionInstallsThePlannerAndItsMenuGroup) {
  const fs::path dist = ORBILO_DIST_DIR;
  for (const char* file : {"install", "install.txt", "daten1", "daten2", "daten3", "daten4"}) {
    if (!fs::exists(dist / file)) GTEST_SKIP() << "the distribution is not built: " << file;
  }
  const fs::path status = sandboxRoot() / "install-status.txt";
  ASSERT_EQ(tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "orbilo", "env", "TERM=screen-256color",
                  "LC_ALL=C.UTF-8", "sh", "-c", "\"$0\"; echo $? > \"$1\"; sleep 30",
                  (dist / "install").string(), status.string()})
                .exitCode,
            0);
  std::string seen;
  ASSERT_TRUE(waitFor("install.txt   Zeile", &seen)) << seen;
  EXPECT_NE(seen.find("Orbilo Classic 3.0"), std::string::npos) << seen;
  keys({"Escape"});
  ASSERT_TRUE(waitFor("Laufwerk Verzeichnis", &seen)) << seen;
  keys({"F2"});
  ASSERT_TRUE(waitFor("100%", &seen)) << seen;
  ASSERT_TRUE(waitFor("Viel Spass!", &seen)) << seen;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until && readFile(status).empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(readFile(status), "1\n");

  const fs::path target = sandboxRoot() / "home" / "orbilo";
  for (const char* file : {"demo.dt", "demo.nx0", "demo.nx1", "orbilo", "start", "orbilo-store",
                           "orbilo-kalender", "form1.wri", "form2.wri", "form3.wri", "orbilo.bmp"}) {
    EXPECT_TRUE(fs::is_regular_file(target / file)) << file;
  }
  EXPECT_FALSE(fs::exists(target / "adressen.dt")) << "no empty address file is shipped";
  EXPECT_EQ(fs::status(target / "orbilo").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

  // The menu group "Termine" (group file "Termin") and its items.
  const fs::path data = sandboxRoot() / "home" / ".local" / "share";
  const fs::path config = sandboxRoot() / "home" / ".config";
  EXPECT_TRUE(fs::exists(config / "menus" / "applications-merged" / "orbilo-Termin.menu"));
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(data / "applications")) {
    if (entry.path().filename().string().starts_with("orbilo-Termin-")) entries.push_back(entry.path());
  }
  EXPECT_EQ(entries.size(), 6u);
  bool demo = false;
  for (const auto& entry : entries) {
    const std::string text = readFile(entry);
    if (text.find("Name=D E M O") != std::string::npos) {
      demo = text.find("Exec=" + (target / "orbilo").string() + " " + (target / "demo.dt").string()) !=
             std::string::npos;
    }
    const Captured valid = capture({"desktop-file-validate", entry.string()});
    if (valid.exitCode != 127) {  // 127: the validator is not installed
      EXPECT_EQ(valid.exitCode, 0) << entry << "\n" << valid.output;
    }
  }
  EXPECT_TRUE(demo) << "the D E M O item opens demo.dt with the installed planner";
}

}  // namespace
}  // namespace orbilo::testing
