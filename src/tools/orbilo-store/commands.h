#pragma once
// The commands of orbilo-store; each gets the arguments after its name.

#include <optional>
#include <string>
#include <vector>

#include "tool.h"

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

// Reports a usage error for command and returns kExitUsage.
int usageError(ToolIo io, const std::string& message);

}  // namespace orbilo::storetools
