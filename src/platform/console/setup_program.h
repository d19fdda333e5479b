#pragma once
// Starting the group set-up program at the end of an installation.
//
// The old installer ended with "win start <group>": the windowing system was
// started and ran the program "start" from the installation directory. Here
// the set-up program is run directly: "<directory>/start" with the group name
// as its one argument (after "--" when the name begins with "-", which start
// would take for an option), in the installation directory.

#include <filesystem>
#include <string>

#include "platform/console/process.h"

namespace orbilo::console {

inline constexpr const char* kSetupProgramName = "start";

[[nodiscard]] ProcessResult startSetupProgram(const std::filesystem::path& installDirectory,
                                              const std::string& groupName);

}  // namespace orbilo::console
