/*
 * Turns the argument list into one command call and an exit code. runStoreTool answers help first,
 * then finds the command by name in a constant table and passes on the arguments after it. The
 * table also settles what a command works with: create, add and repair get the caller's engine,
 * while dump, check and stat get arguments and streams alone.
 */
#include "tools/orbilo-store/tool.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "tools/orbilo-store/tool_commands.h"

namespace orbilo::storetools {
namespace {

constexpr const char* kUsage =
    "Aufruf: orbilo-store BEFEHL SPEICHER [OPTIONEN]\n"
    "  create SPEICHER --size N --key OFFSET:LÄNGE ... [--duplicates]\n"
    "                        legt SPEICHER.dt und je Schlüssel SPEICHER.nxK an\n"
    "  add SPEICHER          fügt Sätze von der Standardeingabe hinzu, je Zeile einer in Hex\n"
    "  dump SPEICHER [--index K] [--records]\n"
    "                        je Schlüssel in Indexfolge: Schlüssel, Tab, Satznummer\n"
    "                        (mit --records dazu Tab und der Satz in Hex)\n"
    "  check SPEICHER        prüft alle Regeln des Dateiformats, Ergebnis 0 wenn in Ordnung\n"
    "  repair SPEICHER       baut die Indizes eines nicht geschlossenen Speichers neu auf\n"
    "  stat SPEICHER         zeigt Köpfe, Zähler und Baumform\n"
    "  --hilfe, --help       zeigt diese Hilfe\n"
    "SPEICHER ist der Name ohne Endung. dump, check und stat verändern keine Datei.\n";

using EngineCommand = int (*)(store::StoreEngine&, const Args&, ToolIo);
using ReadCommand = int (*)(const Args&, ToolIo);

// Exactly one of the two function pointers is set in each entry; runStoreTool tests withEngine and
// otherwise calls readOnly unchecked.
struct Command {
  const char* name;
  EngineCommand withEngine;
  ReadCommand readOnly;
};

constexpr Command kCommands[] = {
    {"create", runCreate, nullptr}, {"add", runAdd, nullptr},     {"repair", runRepair, nullptr},
    {"dump", nullptr, runDump},     {"check", nullptr, runCheck}, {"stat", nullptr, runStat},
};

}  // namespace

std::optional<long> parseNumber(const std::string& text, long low, long high) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: with bounds 0 and 100, "12" gives 12, while "12x", "+12", "
  // 12", "101" and a number too large for long give nothing.
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

int usageError(ToolIo io, const std::string& message) {
  io.err << "orbilo-store: " << message << "\n" << kUsage;
  return kExitUsage;
}

int runStoreTool(store::StoreEngine& engine, const std::vector<std::string>& args, ToolIo io) {
  if (args.empty()) return usageError(io, "Befehl fehlt.");
  // Help wins wherever it is asked for, before any file is looked at.
  const auto isHelp = [](const std::string& a) { return a == "--help" || a == "--hilfe" || a == "-h"; };
  if (args[0] == "help" || std::any_of(args.begin(), args.end(), isHelp)) {
    io.out << kUsage;
    return kExitOk;
  }
  const Args rest(args.begin() + 1, args.end());
  for (const Command& c : kCommands) {
    if (args[0] != c.name) continue;
    // A leading '-' means an option stands where the store name belongs, as in "dump --records",
    // so a store name cannot begin with one.
    if (rest.empty() || rest[0].empty() || rest[0][0] == '-')
      return usageError(io, std::string("Zu ") + c.name + " fehlt der Name des Speichers.");
    return c.withEngine ? c.withEngine(engine, rest, io) : c.readOnly(rest, io);
  }
  return usageError(io, "Unbekannter Befehl \"" + args[0] + "\".");
}

}  // namespace orbilo::storetools
