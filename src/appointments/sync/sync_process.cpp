/*
 * Runs a program with its three standard streams on pipes and returns when its output has ended
 * and it has been waited for. Input and both outputs are served in one poll loop, because writing
 * the whole input first could block for good on a program that waits for its output to be read.
 */
#include "appointments/sync/sync_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace orbilo::appointments::sync {
namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  // Close-on-exec keeps the pipe ends out of the program except for the copies adddup2 makes; if
  // it held the writing end of its own input, it would never see the end of that input.
  bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
  void close(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
  ~Pipe() {
    close(0);
    close(1);
  }
};

}  // namespace

ProgramRun runCollecting(const std::vector<std::string>& argv, const std::string& input,
                         const std::atomic<bool>* cancel) {
  ProgramRun run;
  Pipe in, out, err;
  if (argv.empty() || !in.open() || !out.open() || !err.open()) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  run.started = true;
  // The program holds these ends now; kept open here, they would keep the reads below from ever
  // reaching the end.
  in.close(0);
  out.close(1);
  err.close(1);
  ::signal(SIGPIPE, SIG_IGN);  // a program that stops reading must not end this one
  std::size_t written = 0;
  if (input.empty()) in.close(1);
  ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
  const auto drain = [](int& fd, std::string& into) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      ::close(fd);
      fd = -1;
    }
  };
  while (out.fd[0] >= 0 || err.fd[0] >= 0) {
    if (cancel && cancel->load() && !run.cancelled) {
      run.cancelled = true;
      ::kill(pid, SIGTERM);
    }
    // poll passes over a negative descriptor, so closed ends may stay in the array. The 100 ms
    // limit lets a cancel be noticed while nothing moves.
    pollfd fds[3] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
    if (::poll(fds, 3, 100) < 0 && errno != EINTR) break;
    if (fds[0].revents) drain(out.fd[0], run.out);
    if (fds[1].revents) drain(err.fd[0], run.err);
    if (fds[2].revents & (POLLERR | POLLHUP)) {
      in.close(1);
    } else if (fds[2].revents & POLLOUT) {
      const ssize_t n = ::write(in.fd[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (written >= input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) in.close(1);
    }
  }
  in.close(1);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = WIFEXITED(status) && !run.cancelled ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace orbilo::appointments::sync
