// check BASE: prints every violation of the file format, one per line, and a
// closing count. Exit 0 when sound, 1 otherwise. Read-only; beside a writer
// it waits for the writer's flush (store_reading.h).

#include <ostream>

#include "tools/orbilo-store/known_layouts.h"
#include "tools/orbilo-store/store_check.h"
#include "tools/orbilo-store/store_reading.h"
#include "tools/orbilo-store/tool_commands.h"

namespace orbilo::storetools {

int runCheck(const Args& args, ToolIo io) {
  if (args.size() != 1) return usageError(io, "check erwartet nur den Namen des Speichers.");
  const ReadingLock lock(args[0]);
  if (lock.busy()) {
    io.err << "orbilo-store: " << writtenByOther(args[0], lock.writer()) << "; bitte später noch einmal.\n";
    return kExitFailed;
  }
  CheckReport report = checkStore(args[0]);
  checkKnownLayout(report);
  for (const std::string& line : report.violations.notes()) io.out << "Hinweis: " << line << '\n';
  for (const std::string& line : report.violations.lines()) io.out << line << '\n';
  const std::uint64_t total = report.violations.count();
  if (total > report.violations.lines().size())
    io.out << "... und " << total - report.violations.lines().size() << " weitere Verstöße\n";
  if (report.sound()) {
    io.out << args[0] << ": in Ordnung.\n";
    return kExitOk;
  }
  io.out << args[0] << ": " << counted(total, "Verstoß", "Verstöße") << ".\n";
  return kExitFailed;
}

}  // namespace orbilo::storetools
