#pragma once
// The commands of orbilo-store; each gets the arguments after its name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/orbilo-store/tool.h"

namespace orbilo::storetools {

using Args = std::vector<std::string>;

[[nodiscard]] int runCreate(store::StoreEngine& engine, const Args& args, ToolIo io);
[[nodiscard]] int runAdd(store::StoreEngine& engine, const Args& args, ToolIo io);
[[nodiscard]] int runDump(const Args& args, ToolIo io);
[[nodiscard]] int runCheck(const Args& args, ToolIo io);
[[nodiscard]] int runRepair(store::StoreEngine& engine, const Args& args, ToolIo io);
[[nodiscard]] int runStat(const Args& args, ToolIo io);

// A whole decimal number within [low, high], else nothing.
[[nodiscard]] std::optional<long> parseNumber(const std::string& text, long low, long high);

// "1 Satz", "2 Sätze": a count with its noun in the right number.
[[nodiscard]] inline std::string counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Reports a usage error for command and returns kExitUsage.
int usageError(ToolIo io, const std::string& message);

}  // namespace orbilo::storetools
