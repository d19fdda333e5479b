/*
 * Builds a DataFile in four steps that depend on each other: open the slots, check the header,
 * read the key descriptors from record 1, then copy the key fields into memory if they fit the
 * limit. Faults in the format are added to the Violations list and loading goes on, so a caller
 * can get a DataFile from a damaged file. Only a failed openSlotFile yields nothing. If record 1
 * is unusable, the key list stays empty and no fields are held.
 */
#include "tools/orbilo-store/data_file.h"

#include <algorithm>

#include "tools/orbilo-store/raw_integers.h"

namespace orbilo::storetools {
namespace {

std::string num(std::uint64_t v) { return std::to_string(v); }

// A data file shares its header layout with the index files. Its key length must repeat the record
// size, and the four fields that only mean something for an index must be 0.
void checkDataHeader(const SlotFile& f, Violations& out) {
  const FileHeader& h = f.header;
  if (h.keyLength() != h.slotSize())
    out.add(f.label, atHeader(),
            "Satzlänge " + num(h.keyLength()) + " und Slotgröße " + num(h.slotSize()) + " verschieden");
  const struct {
    const char* field;
    std::uint32_t value;
  } zeros[] = {{"root", h.root()},
               {"keyCount", h.keyCount()},
               {"duplicates", h.duplicates()},
               {"dupCounter", h.dupCounter()}};
  for (const auto& z : zeros)
    if (z.value != 0)
      out.add(f.label, atHeader(), std::string(z.field) + " ist " + num(z.value) + " statt 0");
}

std::vector<KeyField> readDescriptors(SlotFile& f, Violations& out) {
  const std::size_t size = f.header.slotSize();
  std::vector<std::uint8_t> rec(size);
  // The order counts: validSlot(1) guards the access to isFree[1], and a size of at least 2 guards
  // the read of the key count below.
  if (!f.validSlot(1) || f.isFree[1] || size < 2 || !f.readSlot(1, rec)) {
    out.add(f.label, atRecord(1), "Schlüsselbeschreibung fehlt");
    return {};
  }
  const int k = readLe16Signed(rec.data());
  // The size test keeps the loop below inside rec: with k = 3 the last length is read from bytes
  // 12 and 13, so 14 bytes are needed.
  if (k < 1 || k > kMaxKeys || size < 2 + 4 * static_cast<std::size_t>(k)) {
    out.add(f.label, atRecord(1), "Schlüsselzahl " + num(static_cast<std::uint64_t>(k)) + " unbrauchbar");
    return {};
  }
  std::vector<KeyField> keys(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) {
    KeyField& key = keys[static_cast<std::size_t>(i)];
    key.offset = readLe16Signed(&rec[2 + 4 * i]);
    key.length = readLe16Signed(&rec[4 + 4 * i]);
    // An unusable key is reported but keeps its place in the list, because the position is the
    // index number; dropping it would pair later indexes with the wrong field.
    key.usable = key.offset >= 0 && key.length >= 1 && key.length <= kMaxKeyLength &&
                 static_cast<std::size_t>(key.offset) + static_cast<std::size_t>(key.length) <= size;
    if (!key.usable)
      out.add(f.label, atRecord(1),
              "Schlüssel " + num(static_cast<std::uint64_t>(i)) + " (Offset " + std::to_string(key.offset) +
                  ", Länge " + std::to_string(key.length) + ") liegt nicht im Satz");
  }
  for (std::size_t i = 2 + 4 * static_cast<std::size_t>(k); i < size; ++i) {
    // One violation covers the whole tail, however many bytes are not zero. With two keys the tail
    // starts at byte 10.
    if (rec[i] != 0) {
      out.add(f.label, atRecord(1), "Bytes hinter den Schlüsselbeschreibungen sind nicht null");
      break;
    }
  }
  return keys;
}

void loadFields(DataFile& d, std::size_t preloadLimit, Violations& out) {
  std::size_t total = 0;
  for (const KeyField& key : d.keys)
    if (key.usable)
      total += (static_cast<std::size_t>(d.slots.slots) + 1) * static_cast<std::size_t>(key.length);
  // Tested before anything is allocated, since the slot count may come from a damaged file. A
  // limit of 0, as dump passes, turns preloading off as soon as one key is usable; DataFile::field
  // then reads each record on demand.
  if (total > preloadLimit) return;
  d.preloaded = true;
  d.fields.resize(d.keys.size());
  for (std::size_t i = 0; i < d.keys.size(); ++i)
    if (d.keys[i].usable)
      d.fields[i].assign((static_cast<std::size_t>(d.slots.slots) + 1) * d.keys[i].length, 0);
  std::vector<std::uint8_t> rec(d.slots.header.slotSize());
  for (std::uint32_t r = 2; r <= d.slots.slots; ++r) {
    if (!d.inUse(r)) continue;
    if (!d.slots.readSlot(r, rec)) {
      out.add(d.slots.label, atRecord(r), "nicht lesbar");
      continue;
    }
    for (std::size_t i = 0; i < d.keys.size(); ++i) {
      const KeyField& key = d.keys[i];
      // Record r starts at r * length, the layout DataFile::field relies on: with a length of 8,
      // record 3 fills bytes 24 to 31.
      if (key.usable)
        std::copy_n(rec.begin() + key.offset, key.length,
                    d.fields[i].begin() + static_cast<std::ptrdiff_t>(r) * key.length);
    }
  }
}

}  // namespace

std::optional<DataFile> loadDataFile(const std::filesystem::path& path, std::size_t preloadLimit,
                                     Violations& out) {
  auto slots = openSlotFile(path, kKindData, out);
  if (!slots) return std::nullopt;
  DataFile d;
  d.slots = std::move(*slots);
  checkDataHeader(d.slots, out);
  d.keys = readDescriptors(d.slots, out);
  loadFields(d, preloadLimit, out);
  return d;
}

}  // namespace orbilo::storetools
