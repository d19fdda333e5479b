#include "platform/console/setup_program.h"

#include <cerrno>

#include "platform/console/drive_space.h"

namespace orbilo::console {

ProcessResult startSetupProgram(const std::filesystem::path& installDirectory, const std::string& groupName) {
  const std::filesystem::path program = installDirectory / kSetupProgramName;
  if (!program.is_absolute() || isDirectory(program)) return ProcessResult{false, ENOENT, -1};
  // A name that begins with "-" would be taken for an option.
  if (!groupName.empty() && groupName.front() == '-')
    return runProgram({program.string(), "--", groupName}, installDirectory);
  return runProgram({program.string(), groupName}, installDirectory);
}

}  // namespace orbilo::console
