// dump BASE [--index K] [--records]: one line per key in index order, the
// key's prefix (escaped), a tab and the record number; with --records a
// further tab and the record as hex, the form add reads. Read-only: the tree
// is walked raw (beside a writer after its flush: store_reading.h), and a damaged tree is dumped as far as it
// can be followed with a note on standard error and exit code 1.

#include <ostream>

#include "tools/orbilo-store/data_file.h"
#include "tools/orbilo-store/hex_text.h"
#include "tools/orbilo-store/index_tree.h"
#include "tools/orbilo-store/store_check.h"
#include "tools/orbilo-store/store_reading.h"
#include "tools/orbilo-store/tool_commands.h"

namespace orbilo::storetools {
namespace {

struct DumpRequest {
  std::string base;
  long index = 0;
  bool records = false;
};

bool parseRequest(const Args& args, DumpRequest& req, std::string& problem) {
  req.base = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--records") {
      req.records = true;
    } else if (args[i] == "--index" && i + 1 < args.size()) {
      const auto k = parseNumber(args[++i], 0, kMaxKeys - 1);
      if (!k) {
        problem = "--index erwartet eine Indexnummer von 0 bis 9, nicht \"" + args[i] + "\".";
        return false;
      }
      req.index = *k;
    } else {
      problem = "Unbekannte oder unvollständige Angabe \"" + args[i] + "\".";
      return false;
    }
  }
  return true;
}

bool usableIndex(const SlotFile& f) {
  const auto length = f.header.keyLength();
  const int minLength = f.header.duplicates() == 1 ? 1 + kSuffixLength : 1;
  return length >= minLength && length <= kMaxKeyLength && f.header.slotSize() == pageSizeFor(length);
}

}  // namespace

int runDump(const Args& args, ToolIo io) {
  DumpRequest req;
  std::string problem;
  if (!parseRequest(args, req, problem)) return usageError(io, problem);
  const ReadingLock lock(req.base);
  if (lock.busy()) {
    io.err << "orbilo-store: " << writtenByOther(req.base, lock.writer()) << "; bitte später noch einmal.\n";
    return kExitFailed;
  }
  Violations ignored;
  auto data = loadDataFile(storeFileName(req.base, -1), 0, ignored);
  if (!data || data->keys.empty()) {
    io.err << "orbilo-store: " << storeFileName(req.base, -1)
           << " fehlt oder hat keine lesbare Schlüsselbeschreibung.\n";
    return kExitFailed;
  }
  if (static_cast<std::size_t>(req.index) >= data->keys.size()) {
    io.err << "orbilo-store: Der Speicher hat nur die Indizes 0 bis " << data->keys.size() - 1 << ".\n";
    return kExitFailed;
  }
  Violations damage;
  auto index = openSlotFile(storeFileName(req.base, static_cast<int>(req.index)), kKindIndex, damage);
  if (!index || !usableIndex(*index)) {
    io.err << "orbilo-store: " << storeFileName(req.base, static_cast<int>(req.index))
           << " fehlt oder hat einen unbrauchbaren Kopf.\n";
    return kExitFailed;
  }
  const std::size_t prefix =
      index->header.keyLength() - (index->header.duplicates() == 1 ? kSuffixLength : 0);
  std::vector<std::uint8_t> record(data->slots.header.slotSize());
  Violations treeDamage;
  std::vector<bool> reached;
  // The tree's shape is not shown; its damage is, from treeDamage below.
  (void)walkIndexTree(
      *index, treeDamage,
      [&](auto key, std::uint32_t r, std::uint32_t) {
        io.out << escapeKey(key.first(prefix)) << '\t' << r;
        if (req.records)
          io.out << '\t'
                 << (data->inUse(r) && data->slots.readSlot(r, record) ? toHex(record) : std::string("-"));
        io.out << '\n';
      },
      reached);
  if (treeDamage.count() == 0) return kExitOk;
  io.err << "orbilo-store: Der Index ist beschädigt (" << counted(treeDamage.count(), "Verstoß", "Verstöße")
         << "), die Ausgabe ist unvollständig; orbilo-store check nennt die Fehler.\n";
  return kExitFailed;
}

}  // namespace orbilo::storetools
