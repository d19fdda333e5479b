#pragma once
// orbilo-store, the store's command-line companion:
//   create BASE --size N --key OFFSET:LENGTH ... [--duplicates]
//   add BASE                 records from standard input, one per line as hex
//   dump BASE [--index K] [--records]
//   check BASE               exit 0 when sound, 1 otherwise
//   repair BASE
//   stat BASE
//   --hilfe | --help         usage (anywhere on the line; nothing else runs)
// dump, check and stat read the files raw and never write them. Exit codes:
// 0 done, 1 the store or the operation failed, 2 bad arguments.

#include <iosfwd>
#include <string>
#include <vector>

namespace orbilo::store {
class StoreEngine;
}

namespace orbilo::storetools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct ToolIo {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// args excludes the program name.
[[nodiscard]] int runStoreTool(store::StoreEngine& engine, const std::vector<std::string>& args, ToolIo io);

}  // namespace orbilo::storetools
