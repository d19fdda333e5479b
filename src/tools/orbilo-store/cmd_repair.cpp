// repair BASE: rebuilds a store left open by a crash (through the engine),
// then checks the result raw and reports it.

#include <ostream>

#include "store/engine/store_engine.h"
#include "tools/orbilo-store/known_layouts.h"
#include "tools/orbilo-store/store_check.h"
#include "tools/orbilo-store/store_reading.h"
#include "tools/orbilo-store/tool_commands.h"

namespace orbilo::storetools {

int runRepair(store::StoreEngine& engine, const Args& args, ToolIo io) {
  if (args.size() != 1) return usageError(io, "repair erwartet nur den Namen des Speichers.");
  // A store of the planner's kinds is rebuilt to its own keys, whatever its
  // key record says.
  const KnownLayout* known = knownLayout(recordSizeOf(args[0]));
  if ((known != nullptr ? engine.btRepair(args[0], known->layout) : engine.btRepair(args[0])) != 1) {
    if (engine.lastOpen().state == store::StoreState::Locked)
      io.err << "orbilo-store: " << writtenByOther(args[0], engine.lastOpen().holder)
             << "; repariert wird erst, wenn es den Speicher geschlossen hat.\n";
    else
      io.err << "orbilo-store: Reparatur von " << args[0] << " fehlgeschlagen (" << engine.btError()
             << ").\n";
    return kExitFailed;
  }
  CheckReport report = checkStore(args[0]);
  checkKnownLayout(report);
  if (!report.sound()) {
    for (const std::string& line : report.violations.lines()) io.err << line << '\n';
    io.err << "orbilo-store: " << args[0] << " ist nach der Reparatur nicht in Ordnung.\n";
    return kExitFailed;
  }
  io.out << args[0] << ": repariert, " << counted(report.data.header.usedCount() - 1, "Satz", "Sätze")
         << ".\n";
  return kExitOk;
}

}  // namespace orbilo::storetools
