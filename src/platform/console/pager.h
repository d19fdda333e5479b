#pragma once
// Showing a text file with the user's pager.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/process.h"

namespace orbilo::console {

// The user's pager as an argument vector: the words of PAGER, or nothing
// when PAGER is unset or blank (the caller then shows the file itself).
[[nodiscard]] std::vector<std::string> userPager();

// Runs the pager on the file, the file name being one argument of its own.
// Not started (result.started false) when the pager cannot be run.
[[nodiscard]] ProcessResult runPager(const std::vector<std::string>& pager,
                                     const std::filesystem::path& file);

}  // namespace orbilo::console
