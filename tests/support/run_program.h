#pragma once
// Runs another program from a test, as the tests of our peers (Python's
// calendar and contact parsers, LibreOffice, khal) need: an argument vector,
// no shell, standard output (and, if asked, standard error) into a file.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace orbilo::testing {

enum class ErrorOutput { Inherited, IntoTheFile };

// The program's exit code, or -1 when it could not be started or ended by a
// signal. args[0] is looked up on PATH unless it holds a '/'.
inline int runToFile(std::vector<std::string> args, const std::filesystem::path& out,
                     ErrorOutput errors = ErrorOutput::Inherited) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errors == ErrorOutput::IntoTheFile) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A whole file as bytes (empty when it cannot be read).
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace orbilo::testing
