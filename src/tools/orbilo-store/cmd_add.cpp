// add BASE: records from standard input, one per line as hex.
// Every line is read and decoded before the store is opened, so a typing
// error adds nothing and leaves the files untouched. The records then go in
// one by one and are flushed once at the end; a refused record (for example
// an equal key in an index without duplicates) stops the run after flushing
// the records added before it.

#include <istream>
#include <ostream>

#include "store/engine/store_engine.h"
#include "tools/orbilo-store/hex_text.h"
#include "tools/orbilo-store/raw_file.h"
#include "tools/orbilo-store/raw_header.h"
#include "tools/orbilo-store/store_check.h"
#include "tools/orbilo-store/store_reading.h"
#include "tools/orbilo-store/tool_commands.h"

namespace orbilo::storetools {
namespace {

struct InputRecord {
  std::size_t line;
  std::vector<std::uint8_t> bytes;
};

bool readRecords(std::istream& in, int dataSize, std::vector<InputRecord>& records, ToolIo io) {
  std::string text;
  for (std::size_t line = 1; std::getline(in, text); ++line) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto bytes = fromHex(text);
    if (!bytes) {
      io.err << "orbilo-store: Zeile " << line << ": kein Hex-Text (je Byte zwei Ziffern 0-9, a-f).\n";
      return false;
    }
    if (bytes->size() != static_cast<std::size_t>(dataSize)) {
      io.err << "orbilo-store: Zeile " << line << ": " << bytes->size()
             << " Bytes, der Speicher hat Sätze zu " << dataSize << " Bytes.\n";
      return false;
    }
    records.push_back({line, std::move(*bytes)});
  }
  return true;
}

// The record size from the data file's header, read raw: bad input is refused
// before the engine opens (and on closing rewrites the header of) the store.
int recordSize(const std::string& base) {
  RawFile file(resolveStoreFile(storeFileName(base, -1)));
  FileHeader header;
  if (!file.readAt(0, header.bytes) || header.kind() != kKindData) return 0;
  return header.slotSize();
}

int addAll(store::StoreEngine& engine, const std::string& base, int handle,
           const std::vector<InputRecord>& records, ToolIo io) {
  std::size_t added = 0;
  int status = kExitOk;
  // One flush at the end: the appends go out in runs, not one call each (a
  // failed run fails its add, and the flush after it).
  (void)engine.btBatchAppends(handle, true);
  for (const InputRecord& r : records) {
    if (engine.btAdd(handle, r.bytes.data()) != 1) {
      // Only the first change waits for readers: nothing was added, and a
      // flush would wait for them once more.
      if (engine.changeHeldOffBy() >= 0) {
        io.err << "orbilo-store: " << readByOther(base, engine.changeHeldOffBy())
               << "; add ist erst möglich, wenn es den Speicher geschlossen hat.\n";
        return kExitFailed;
      }
      io.err << "orbilo-store: Zeile " << r.line << ": Satz nicht hinzugefügt (" << engine.btError()
             << ").\n";
      status = kExitFailed;
      break;
    }
    ++added;
  }
  if (engine.btSync(handle) != 1) {
    io.err << "orbilo-store: Sichern fehlgeschlagen (" << engine.btError() << ").\n";
    status = kExitFailed;
  }
  io.out << counted(added, "Satz", "Sätze") << " hinzugefügt.\n";
  return status;
}

}  // namespace

int runAdd(store::StoreEngine& engine, const Args& args, ToolIo io) {
  if (args.size() != 1) return usageError(io, "add erwartet nur den Namen des Speichers.");
  const int size = recordSize(args[0]);
  if (size <= 0) {
    io.err << "orbilo-store: " << storeFileName(args[0], -1) << " fehlt oder ist keine Datendatei.\n";
    return kExitFailed;
  }
  std::vector<InputRecord> records;
  if (!readRecords(io.in, size, records, io)) return kExitFailed;
  const int handle = engine.btOpen(args[0]);
  if (handle <= 0 && engine.lastOpen().state == store::StoreState::Locked) {
    io.err << "orbilo-store: " << writtenByOther(args[0], engine.lastOpen().holder)
           << "; add ist erst möglich, wenn es den Speicher geschlossen hat.\n";
    return kExitFailed;
  }
  if (handle <= 0) {
    io.err << "orbilo-store: " << args[0] << " lässt sich nicht öffnen (" << engine.btError() << ").\n";
    return kExitFailed;
  }
  const int status = addAll(engine, args[0], handle, records, io);
  engine.btClose(handle);
  return status;
}

}  // namespace orbilo::storetools
