// stat BASE: the headers, counters and tree shape of every file, read raw,
// with the result of the check in one closing line. Exit 1 only when the
// data file cannot be read at all.

#include <ostream>

#include "tools/orbilo-store/store_check.h"
#include "tools/orbilo-store/store_reading.h"
#include "tools/orbilo-store/tool_commands.h"

namespace orbilo::storetools {
namespace {

void printData(const CheckReport& r, std::ostream& out) {
  const FileSummary& d = r.data;
  // Counts the descriptor record as well, hence the - 1 below. A damaged header can hold 0, and
  // the unsigned subtraction would then wrap to 4294967295, so that case prints 0.
  const std::uint32_t used = d.header.usedCount();
  out << "Datendatei " << d.label << ": " << d.bytes << " Bytes, Satzlänge " << d.header.slotSize() << ", "
      << d.slots << " Slots (" << counted(used > 0 ? used - 1 : 0, "Satz", "Sätze") << ", " << d.freeSlots
      << " frei), Öffnungsmarke " << d.header.openMark() << "\n";
  // Offsets and lengths are printed as read from record 1, also for keys that do not fit the
  // record.
  for (std::size_t i = 0; i < r.keys.size(); ++i)
    out << "  Schlüssel " << i << ": Offset " << r.keys[i].offset << ", Länge " << r.keys[i].length << "\n";
}

void printIndex(const IndexSummary& x, std::ostream& out) {
  const FileSummary& f = x.file;
  // An index that could not be opened has only its label filled in; the header and tree numbers
  // would say nothing, so the function stops here and runStat goes on with the next index.
  if (!f.present) {
    out << "Index " << f.label << ": fehlt oder ist nicht lesbar\n";
    return;
  }
  const FileHeader& h = f.header;
  // Number of keys the pages in the tree could hold; widening before the multiplication keeps a
  // large page count from overflowing. The fill level is a whole percentage rounded down: 100 keys
  // in room for 128 give 10000 / 128 = 78. With no pages in the tree the capacity is 0, and the
  // test in the output avoids dividing by it.
  const std::uint64_t capacity = static_cast<std::uint64_t>(x.tree.pages) * kPageItems;
  out << "Index " << f.label << ": " << f.bytes << " Bytes, Schlüssellänge " << h.keyLength()
      << (h.duplicates() == 1 ? " mit Duplikaten" : " ohne Duplikate") << ", Seitengröße " << h.slotSize()
      << "\n"
      << "  " << h.keyCount() << " Schlüssel, Wurzel Seite " << h.root() << ", Tiefe " << x.tree.depth << ", "
      << counted(x.tree.pages, "Seite", "Seiten") << " im Baum, " << f.freeSlots << " frei, Füllgrad "
      << (capacity ? x.tree.keys * 100 / capacity : 0) << " %, dupCounter " << h.dupCounter()
      << ", Öffnungsmarke " << h.openMark() << "\n";
}

}  // namespace

int runStat(const Args& args, ToolIo io) {
  if (args.size() != 1) return usageError(io, "stat erwartet nur den Namen des Speichers.");
  // A named object, so that it lives until runStat returns and spans the whole of checkStore. An
  // unnamed temporary would be gone at the end of this statement.
  const ReadingLock lock(args[0]);
  if (lock.busy()) {
    io.err << "orbilo-store: " << writtenByOther(args[0], lock.writer()) << "; bitte später noch einmal.\n";
    return kExitFailed;
  }
  const CheckReport report = checkStore(args[0]);
  // Only the data file is indispensable. A missing index still gets its line from printIndex, and
  // violations change the closing line but not the exit code.
  if (!report.data.present) {
    io.err << "orbilo-store: " << storeFileName(args[0], -1) << " fehlt oder ist nicht lesbar.\n";
    return kExitFailed;
  }
  printData(report, io.out);
  for (const IndexSummary& index : report.indexes) printIndex(index, io.out);
  if (report.sound())
    io.out << "Prüfung: in Ordnung\n";
  else
    io.out << "Prüfung: " << counted(report.violations.count(), "Verstoß", "Verstöße")
           << " (orbilo-store check nennt sie)\n";
  return kExitOk;
}

}  // namespace orbilo::storetools
