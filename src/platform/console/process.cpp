/*
 * Starts a program by fork and exec and waits for its end, with a pipe telling a failed start from
 * a program that ran. runProgram turns the words into the null-terminated pointer array that exec
 * needs, and forkExec does the rest. splitWords makes such words from one setting string.
 */
#include "platform/console/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace orbilo::console {
namespace {

// posix_spawn has no portable "change directory" action before glibc 2.29's
// addchdir; fork and exec keep it simple and exact.
ProcessResult forkExec(std::vector<char*>& args, const std::filesystem::path& workingDirectory) {
  int pipeFds[2];
  // Close-on-exec makes a successful exec shut the child's write end, so the parent reads end of
  // file; a failed start sends errno instead.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return ProcessResult{false, errno, -1};
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return ProcessResult{false, error, -1};
  }
  if (pid == 0) {
    ::close(pipeFds[0]);
    int error = 0;
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
      error = errno;
    } else {
      ::execvp(args[0], args.data());
      error = errno;
    }
    // Tell the parent why the program never ran.
    [[maybe_unused]] const auto written = ::write(pipeFds[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  int childError = 0;
  ssize_t got;
  do {
    got = ::read(pipeFds[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A whole int arrived, so chdir or exec failed, and the child's exit status of 127 is ignored.
  if (got == static_cast<ssize_t>(sizeof childError)) return ProcessResult{false, childError, -1};
  return ProcessResult{true, 0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

ProcessResult runProgram(const std::vector<std::string>& argv,
                         const std::filesystem::path& workingDirectory) {
  if (argv.empty() || argv[0].empty()) return ProcessResult{false, ENOENT, -1};
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  args.reserve(copy.size() + 1);
  // The pointers refer into copy, which must stay unchanged until forkExec returns.
  for (auto& word : copy) args.push_back(word.data());
  args.push_back(nullptr);
  return forkExec(args, workingDirectory);
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no blank after it: "less -R" stores its "-R" here.
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace orbilo::console
