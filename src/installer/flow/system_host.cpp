/*
 * Carries out the installer's requests on the real machine: drive lookup, free space, directories
 * and the external commands. run() picks the handler by command kind, and the handlers report back
 * whether the command started, whether it succeeded and a detail text. The free-space check and
 * the unpacking share a byte budget: a successful check sets it and starts the count anew, and
 * archives unpacked after it draw it down together.
 */
#include "installer/flow/system_host.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/console/archive_extractor.h"
#include "platform/console/pager.h"
#include "platform/console/setup_program.h"

namespace orbilo::installer {

std::optional<std::filesystem::path> SystemHost::driveRoot(char letter) { return drives_.rootOf(letter); }

// A failed query leaves the earlier budget and count untouched; the error still goes to the
// caller.
console::FreeSpace SystemHost::freeSpace(const std::filesystem::path& directory) {
  const console::FreeSpace space = console::freeSpaceOf(directory);
  if (space.error == 0) {
    checkedFreeBytes_ = space.bytes;
    unpackedBytes_ = 0;
  }
  return space;
}

int SystemHost::makeDirectory(const std::filesystem::path& directory) {
  return console::makeDirectory(directory);
}

int SystemHost::changeDirectory(const std::filesystem::path& directory) {
  // Changes the working directory of the whole process, so relative paths used afterwards resolve
  // from there.
  return ::chdir(directory.c_str()) == 0 ? 0 : errno;
}

CommandResult SystemHost::run(const Command& command) {
  switch (command.kind) {
    case CommandKind::view: return view(command);
    case CommandKind::unpack: return unpack(command);
    case CommandKind::startWindows: return startSetup(command);
  }
  return CommandResult{false, false, "unbekannter Befehl"};
}

CommandResult SystemHost::view(const Command& command) {
  const auto pager = console::userPager();
  // With no pager the result says "not started" and has no detail text; the terminal has not been
  // touched yet.
  if (pager.empty()) return CommandResult{false, false, {}};
  // The pager needs the terminal for itself, so the text screen lets go of it before the start and
  // takes it back afterwards.
  terminal_.suspend();
  const console::ProcessResult result = console::runPager(pager, command.arguments.at(0));
  terminal_.resume();
  return CommandResult{result.started, result.started, {}};
}

// Expects the archive as argument 0 and the target directory as argument 1, and at() throws when
// one is missing. Argument 2 is optional; its first character is the drive letter.
CommandResult SystemHost::unpack(const Command& command) {
  const std::filesystem::path target = command.arguments.at(1);
  console::ExtractOptions options;
  if (command.arguments.size() > 2 && !command.arguments[2].empty())
    options.driveLetter = command.arguments[2][0];
  // All archives together may write what the drive check found free.
  // freeSpace() keeps its answer in checkedFreeBytes_; without one no limit is set.
  if (!checkedFreeBytes_) (void)freeSpace(target);
  // With 1,000,000 bytes found free and 300,000 already written, this archive may write 700,000.
  // std::min keeps the unsigned subtraction from wrapping: once the budget is used up, the limit
  // is 0.
  if (checkedFreeBytes_)
    options.maxTotalBytes = *checkedFreeBytes_ - std::min(unpackedBytes_, *checkedFreeBytes_);
  const console::ExtractReport report =
      console::extractArchive(command.arguments.at(0), target, hook_, options);
  // Counted whether or not the archive succeeded, because the bytes written have used up space
  // either way.
  unpackedBytes_ += report.bytesWritten;
  std::string detail = report.errorText;
  for (const auto& refused : report.refused)
    detail += (detail.empty() ? "" : "; ") + ("abgelehnt: " + refused);
  return CommandResult{report.opened, report.ok(), detail};
}

// Separates three outcomes: not started (text from the spawn error), exit code 0, and started but
// failed. A negative exit code is reported as an end by signal.
CommandResult SystemHost::startSetup(const Command& command) {
  const console::ProcessResult result =
      console::startSetupProgram(command.arguments.at(0), command.arguments.at(1));
  if (!result.started) return CommandResult{false, false, std::strerror(result.spawnError)};
  if (result.exitCode == 0) return CommandResult{true, true, {}};
  return CommandResult{true, false,
                       result.exitCode < 0 ? std::string("durch ein Signal beendet")
                                           : "mit Code " + std::to_string(result.exitCode) + " beendet"};
}

}  // namespace orbilo::installer
