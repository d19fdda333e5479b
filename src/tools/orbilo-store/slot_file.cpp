#include "tools/orbilo-store/slot_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace orbilo::storetools {
namespace {

std::string num(std::uint64_t v) { return std::to_string(v); }

// Control characters and bytes beyond ASCII as \xNN, so that a damaged name
// shows what it holds.
std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The name field holds the path the file was last flushed under, so its
// last part is the file's own name (in any letter case: old DOS names). A
// store copied or renamed keeps the old name until its next flush, which
// rewrites it: a note, no violation. A path cut to the field's 64
// characters may have lost that part: such a name is not judged.
void checkName(const SlotFile& f, Violations& out) {
  const std::string name = f.header.name();
  if (name.size() >= FileHeader::kNameSize - 1) return;
  const std::size_t slash = name.rfind('/');
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string own = f.file->path().filename().string();
  if (!sameIgnoringCase(last, own))
    out.note(f.label, atHeader(),
             "Name \"" + printable(name) + "\" passt nicht zur Datei " + own +
                 " (kopiert oder umbenannt; der Name wird beim nächsten Schreiben erneuert)");
}

void checkCommonHeader(const SlotFile& f, std::uint16_t kind, Violations& out) {
  const FileHeader& h = f.header;
  if (!h.nameTerminated())
    out.add(f.label, atHeader(), "Name ohne abschließendes NUL in 65 Bytes");
  else
    checkName(f, out);
  if (h.constant() != kHeaderConstant)
    out.add(f.label, atHeader(), "Konstante ist " + num(h.constant()) + " statt 7");
  if (h.kind() != kind) out.add(f.label, atHeader(), "Dateiart ist " + num(h.kind()) + " statt " + num(kind));
  if (h.openMark() == 1)
    out.add(f.label, atHeader(),
            "Öffnungsmarke gesetzt: die Datei wurde nicht ordentlich geschlossen (orbilo-store repair)");
  else if (h.openMark() != 0)
    out.add(f.label, atHeader(), "Öffnungsmarke hat den ungültigen Wert " + num(h.openMark()));
  if (!h.reservedZero()) out.add(f.label, atHeader(), "reservierte Bytes 91 bis 150 sind nicht null");
}

// Free slots hold the next free slot number in their first 4 bytes and
// zeros after it. The walk marks every slot it meets, so a cycle ends it.
//
// The chain of a store that has lost many records runs all over the file, so
// after the first kDirectHops slots, each read where the chain points, the
// walk goes on with what one pass in file order learnt of every slot.
constexpr std::uint32_t kDirectHops = 64;

// Whether the bytes of a free slot after its link are all zero.
bool zeroAfterLink(const std::uint8_t* slot, std::size_t size) {
  return std::all_of(slot + 4, slot + size, [](std::uint8_t b) { return b == 0; });
}

struct FreeSlotFacts {
  std::vector<std::uint32_t> link;  // first 4 bytes of each slot, by number
  std::vector<bool> zeroTail;       // whether the bytes after them are zero
};

// False when the file cannot be read to its end, or claims more slots than
// slot numbers reach (its header is judged for that; the walk goes on slot by
// slot and meets the damage itself).
bool readFreeSlotFacts(SlotFile& f, FreeSlotFacts& facts) {
  if (f.slots > kMaxSlotNumber) return false;
  const std::size_t size = f.header.slotSize();
  const std::uint32_t perStep =
      static_cast<std::uint32_t>(std::max<std::size_t>(1, (std::size_t{1} << 20) / size));
  std::vector<std::uint8_t> block(static_cast<std::size_t>(perStep) * size);
  facts.link.assign(static_cast<std::size_t>(f.slots) + 1, 0);
  facts.zeroTail.assign(static_cast<std::size_t>(f.slots) + 1, false);
  for (std::uint32_t first = 1; first <= f.slots;) {
    const std::uint32_t count = std::min(perStep, f.slots - first + 1);
    const std::span<std::uint8_t> part(block.data(), static_cast<std::size_t>(count) * size);
    if (!f.file->readAt(kHeaderSize + static_cast<std::uint64_t>(first - 1) * size, part)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* slot = part.data() + static_cast<std::size_t>(i) * size;
      facts.link[first + i] = readLe32(slot);
      facts.zeroTail[first + i] = zeroAfterLink(slot, size);
    }
    first += count;
  }
  return true;
}

void walkFreeList(SlotFile& f, Violations& out) {
  std::vector<std::uint8_t> slot(f.header.slotSize());
  std::uint32_t n = f.header.freeHead();
  if (n != 0 && slot.size() < 4) {
    out.add(f.label, atFreeList(), "Slotgröße " + num(slot.size()) + " ist zu klein für die Freiliste");
    return;
  }
  FreeSlotFacts facts;
  bool inFacts = false;  // the walk reads from facts instead of the file
  std::uint32_t hops = 0;
  while (n != 0) {
    if (!f.validSlot(n)) {
      out.add(f.label, atFreeList(), "verweist auf Slot " + num(n) + " außerhalb der Datei");
      return;
    }
    if (f.isFree[n]) {
      out.add(f.label, atFreeList(), "Zyklus bei Slot " + num(n));
      return;
    }
    f.isFree[n] = true;
    ++f.freeCount;
    if (++hops == kDirectHops + 1) inFacts = readFreeSlotFacts(f, facts);
    bool zeroTail = false;
    std::uint32_t next = 0;
    if (inFacts) {
      zeroTail = facts.zeroTail[n];
      next = facts.link[n];
    } else {
      if (!f.readSlot(n, slot)) {
        out.add(f.label, atFreeList(), "Slot " + num(n) + " nicht lesbar");
        return;
      }
      zeroTail = zeroAfterLink(slot.data(), slot.size());
      next = readLe32(slot.data());
    }
    if (!zeroTail)
      out.add(f.label, atFreeList(), "freier Slot " + num(n) + " ist hinter der Verkettung nicht null");
    n = next;
  }
}

void checkSlotCounts(const SlotFile& f, Violations& out) {
  const std::uint64_t body = f.file->size() - kHeaderSize;
  if (body % f.header.slotSize() != 0)
    out.add(f.label, atHeader(),
            "Dateilänge " + num(f.file->size()) + " ist nicht Kopf plus ganze Slots zu " +
                num(f.header.slotSize()) + " Bytes");
  const std::uint64_t accounted = static_cast<std::uint64_t>(f.header.usedCount()) + f.freeCount;
  if (accounted != f.slots)
    out.add(f.label, atHeader(),
            "usedCount " + num(f.header.usedCount()) + " plus " + num(f.freeCount) + " freie Slots ergibt " +
                num(accounted) + ", die Datei hat " + num(f.slots) + " Slots");
  if (f.slots > kMaxSlotNumber)
    out.add(f.label, atHeader(), "mehr Slots (" + num(f.slots) + ") als 24-Bit-Nummern fassen");
}

}  // namespace

std::string fileLabel(const std::filesystem::path& path) { return path.filename().string(); }

void SlotFile::loadImage(std::size_t limit) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(slots) * header.slotSize();
  if (bytes == 0 || bytes > limit) return;
  std::vector<std::uint8_t> all(static_cast<std::size_t>(bytes));
  constexpr std::size_t kStep = std::size_t{1} << 20;
  for (std::size_t at = 0; at < all.size(); at += kStep) {
    const std::size_t n = std::min(kStep, all.size() - at);
    if (!file->readAt(kHeaderSize + at, std::span<std::uint8_t>(all.data() + at, n))) return;
  }
  image = std::move(all);
}

std::optional<SlotFile> openSlotFile(const std::filesystem::path& path, std::uint16_t kind, Violations& out) {
  SlotFile f;
  f.label = fileLabel(path);
  f.file = std::make_unique<RawFile>(resolveStoreFile(path));
  if (!f.file->ok()) {
    out.add(f.label, "Datei", "fehlt oder ist nicht lesbar");
    return std::nullopt;
  }
  if (!f.file->readAt(0, f.header.bytes)) {
    out.add(f.label, atHeader(), "Datei ist kürzer als der Kopf (" + num(f.file->size()) + " Bytes)");
    return std::nullopt;
  }
  checkCommonHeader(f, kind, out);
  if (f.header.slotSize() == 0) {
    out.add(f.label, atHeader(), "Slotgröße ist 0");
    return std::nullopt;
  }
  const std::uint64_t slots = (f.file->size() - kHeaderSize) / f.header.slotSize();
  f.slots = static_cast<std::uint32_t>(std::min<std::uint64_t>(slots, 0xFFFFFFFFu));
  f.isFree.assign(static_cast<std::size_t>(f.slots) + 1, false);
  walkFreeList(f, out);
  checkSlotCounts(f, out);
  return f;
}

}  // namespace orbilo::storetools
