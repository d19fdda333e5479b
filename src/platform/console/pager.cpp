/*
 * Turns the PAGER setting into an argument vector and runs it on a file, whose name is appended as
 * the last argument.
 */
#include "platform/console/pager.h"

#include <cstdlib>

namespace orbilo::console {

std::vector<std::string> userPager() {
  const char* pager = std::getenv("PAGER");
  if (pager == nullptr) return {};
  return splitWords(pager);
}

ProcessResult runPager(const std::vector<std::string>& pager, const std::filesystem::path& file) {
  // With no pager, started keeps its false default.
  if (pager.empty()) return ProcessResult{};
  std::vector<std::string> argv = pager;
  argv.push_back(file.string());
  return runProgram(argv);
}

}  // namespace orbilo::console
