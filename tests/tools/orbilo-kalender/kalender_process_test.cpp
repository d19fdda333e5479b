// The installed program itself: output on standard output, messages on
// standard error, and the exit status, as a script sees them.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

// Starts the built calendar program as a child process and compares its two output streams and its
// exit status with expected values. The tests go through runProgram, which spawns the child with
// both streams on pipes, drains the pipes and only then collects the status. The returned Outcome
// is all a test looks at, so the tests share no state.
extern char** environ;

namespace {

// A real exit status lies between 0 and 255, so -1 marks a child that was not started or that a
// signal ended.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Takes over the descriptor and closes it. A failing read ends the loop just as end of file does,
// and the text read so far is returned.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs the program with an argument vector (no shell). Standard error is
// collected after standard output; both stay far below a pipe's capacity.
Outcome runProgram(std::vector<std::string> args) {
  // argv holds pointers into these strings, so args must not change between here and the spawn.
  args.insert(args.begin(), ORBILO_KALENDER);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int outPipe[2], errPipe[2];
  EXPECT_EQ(pipe(outPipe), 0);
  EXPECT_EQ(pipe(errPipe), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // As long as the parent keeps a write end open, read never reports end of file and drain would
  // wait forever.
  close(outPipe[1]);
  close(errPipe[1]);
  Outcome outcome;
  outcome.out = drain(outPipe[0]);
  outcome.err = drain(errPipe[0]);
  EXPECT_EQ(spawned, 0) << ORBILO_KALENDER;
  if (spawned != 0) return outcome;
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(KalenderProgram, HolidaysOfAYear) {
  const Outcome r = runProgram({"--feiertage", "2008"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with("01.01.2008\tNeujahr\n21.03.2008\tKarfreitag\n")) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 15);
}

TEST(KalenderProgram, ExitStatusForScripts) {
  // The first argument labels a failure, so args must not be empty. In the first row 276 is the
  // day of the year: 273 days up to the end of September plus 3.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--tag", "03.10.1994"}, 0, "Montag\t276\t41\t728203\t19941003\n", ""},
      {{"--tag", "31.02.1994"}, 1, "", "Datum ungültig!\n"},
      {{"1899"},
       2,
       "",
       "orbilo-kalender: Das Jahr muss zwischen 1900 und 2100 liegen: 1899\n"
       "Hilfe: orbilo-kalender --hilfe\n"},
      {{"--gibtsnicht"},
       2,
       "",
       "orbilo-kalender: unbekannte Option: --gibtsnicht\n"
       "Hilfe: orbilo-kalender --hilfe\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = runProgram(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.front();
    EXPECT_EQ(r.out, c.out) << c.args.front();
    EXPECT_EQ(r.err, c.err) << c.args.front();
  }
}

// The month printed depends on the day of the run, so only the line of weekday names is compared.
TEST(KalenderProgram, CurrentMonthByDefault) {
  const Outcome r = runProgram({});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("KW Mo  Di  Mi  Do  Fr  Sa  So\n"), std::string::npos) << r.out;
}

}  // namespace
