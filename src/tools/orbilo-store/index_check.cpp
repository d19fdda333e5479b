/*
 * Checks one index file by itself and, if a data file is given, against its records. The header
 * comes first, because its key length and page size decide how pages are decoded; if either is
 * unusable, the check ends there. The tree walk then passes each key to KeyAudit, which remembers
 * the previous key and how often each record was met. What can only be known after the walk
 * follows last: the key count, lost pages and records without a key.
 */
#include "tools/orbilo-store/index_check.h"

#include "tools/orbilo-store/key_order.h"

namespace orbilo::storetools {
namespace {

std::string num(std::uint64_t v) { return std::to_string(v); }

// The header promises a usable key length and the page size that goes with
// it; without both the pages cannot be decoded.
bool checkIndexHeader(const SlotFile& f, const KeyField* key, Violations& out) {
  const FileHeader& h = f.header;
  const bool dup = h.duplicates() == 1;
  // This fault, a stray dupCounter and a length that does not match the descriptor are reported
  // without stopping, as the pages can still be decoded. A value above 1 is treated below like an
  // index without duplicates.
  if (h.duplicates() > 1)
    out.add(f.label, atHeader(), "duplicates ist " + num(h.duplicates()) + " statt 0 oder 1");
  if (!dup && h.dupCounter() != 0)
    out.add(f.label, atHeader(), "dupCounter ist " + num(h.dupCounter()) + " ohne erlaubte Duplikate");
  // With duplicates at least one byte must remain in front of the suffix; KeyAudit subtracts
  // kSuffixLength from the key length and relies on this.
  const int minLength = dup ? 1 + kSuffixLength : 1;
  if (h.keyLength() < minLength || h.keyLength() > kMaxKeyLength) {
    out.add(f.label, atHeader(), "Schlüssellänge " + num(h.keyLength()) + " unzulässig");
    return false;
  }
  if (key && key->usable && h.keyLength() != key->length + (dup ? kSuffixLength : 0))
    out.add(f.label, atHeader(),
            "Schlüssellänge " + num(h.keyLength()) + " passt nicht zur Feldlänge " +
                num(static_cast<std::uint64_t>(key->length)) + " der Schlüsselbeschreibung");
  if (h.slotSize() != pageSizeFor(h.keyLength())) {
    out.add(f.label, atHeader(),
            "Seitengröße " + num(h.slotSize()) + " statt " + num(pageSizeFor(h.keyLength())));
    return false;
  }
  return true;
}

// Follows the keys in tree order: strictly ascending, suffixes handed out,
// each pointing at a record in use, once, under that record's own key.
class KeyAudit {
 public:
  // Members are initialised in the order of their declaration, so number_, keyLength_ and dup_
  // must stay declared before compareField_, which reads them. compareField_ is false when the
  // header's length does not fit the descriptor; checkIndexHeader has reported that once, and
  // comparing would add a violation for key after key.
  KeyAudit(const SlotFile& f, DataFile* data, int number, Violations& out)
      : f_(f),
        data_(data),
        number_(static_cast<std::size_t>(number)),
        out_(out),
        keyLength_(f.header.keyLength()),
        dup_(f.header.duplicates() == 1),
        compareField_(data && number_ < data->keys.size() && data->keys[number_].usable &&
                      static_cast<int>(keyLength_) ==
                          data->keys[number_].length + (dup_ ? kSuffixLength : 0)) {
    if (data_) seen_.assign(static_cast<std::size_t>(data_->slots.slots) + 1, 0);
  }

  void visit(std::span<const std::uint8_t> key, std::uint32_t record, std::uint32_t page) {
    // An empty previous_ marks the first key, which has nothing to be compared with. The new key
    // replaces it even after a fault, so each key is measured against its direct neighbour: 1, 5,
    // 3, 4 gives one violation, at 3.
    if (!previous_.empty() && compareKeys(previous_, key, keyLength_, dup_) >= 0)
      out_.add(f_.label, atPage(page),
               compareKeys(previous_, key, keyLength_, dup_) == 0 ? "doppelter Schlüssel"
                                                                  : "Schlüssel nicht aufsteigend");
    previous_.assign(key.begin(), key.end());
    // dupCounter is the highest suffix allowed, so an equal one passes. The comparison is left out
    // when the counter itself lies above kMaxSlotNumber.
    if (dup_ && f_.header.dupCounter() <= kMaxSlotNumber &&
        readBe24(&key[keyLength_ - kSuffixLength]) > f_.header.dupCounter())
      out_.add(f_.label, atPage(page), "Duplikatnummer größer als dupCounter");
    if (data_) checkRecord(key, record, page);
  }

  // Call only after the whole tree has been walked, since any record not yet visited counts as
  // missing. It starts at 2 because record 1 holds the descriptors and has no key.
  void reportMissing() {
    if (!data_) return;
    for (std::uint32_t r = 2; r <= data_->slots.slots; ++r)
      if (data_->inUse(r) && seen_[r] == 0) out_.add(f_.label, atRecord(r), "fehlt im Index");
  }

 private:
  void checkRecord(std::span<const std::uint8_t> key, std::uint32_t record, std::uint32_t page) {
    // Must come before seen_ is touched: inUse also limits the record number to the slots of the
    // data file, which keeps a wild number from a damaged page out of the vector.
    if (!data_->inUse(record)) {
      const char* why = record == 1                                  ? "die Schlüsselbeschreibung"
                        : record == 0 || record > data_->slots.slots ? "einen Satz außerhalb der Datendatei"
                                                                     : "einen freien Satz";
      out_.add(f_.label, atPage(page),
               "Schlüssel verweist auf " + std::string(why) + " (" + num(record) + ")");
      return;
    }
    // Reports a repeated record once, at its second key. A third key raises the mark to 3 and the
    // next line sets it back to 2, so it never again arrives at 2 by counting up, and the 8-bit
    // mark cannot wrap to 0.
    if (++seen_[record] == 2) out_.add(f_.label, atRecord(record), "steht mehrfach im Index");
    if (seen_[record] > 2) seen_[record] = 2;
    const std::size_t prefix = keyLength_ - (dup_ ? kSuffixLength : 0);
    if (!compareField_) return;
    const auto field = data_->field(number_, record);
    // A usable key is at least one byte long, so an empty field can only mean that the record
    // could not be read.
    if (field.empty())
      out_.add(f_.label, atRecord(record), "nicht lesbar");
    else if (comparePrefix(key, field, prefix) != 0)
      out_.add(f_.label, atPage(page), "Schlüssel passt nicht zu Satz " + num(record));
  }

  const SlotFile& f_;
  // Null if there is no data file to compare with; order and suffixes are still checked then, but
  // nothing about records.
  DataFile* data_;
  std::size_t number_;
  Violations& out_;
  std::size_t keyLength_;
  bool dup_;
  bool compareField_;
  std::vector<std::uint8_t> previous_;
  std::vector<std::uint8_t> seen_;
};

// Each page must be either in the tree or on the free list. Needs the reached marks of a finished
// walk, indexed by page number from 1.
void reportLostPages(const SlotFile& f, const std::vector<bool>& reached, Violations& out) {
  for (std::uint32_t p = 1; p <= f.slots; ++p)
    if (!reached[p] && !f.isFree[p]) out.add(f.label, atPage(p), "weder im Baum noch auf der Freiliste");
}

}  // namespace

FileSummary summarize(const SlotFile& f) {
  return {true, f.label, f.header, f.file->size(), f.slots, f.freeCount};
}

IndexSummary checkIndexFile(const std::filesystem::path& path, int number, DataFile* data, Violations& out) {
  IndexSummary summary;
  // Set before opening, so that a summary returned early for a missing file can still be printed
  // with its name.
  summary.file.label = fileLabel(path);
  auto f = openSlotFile(path, kKindIndex, out);
  if (!f) return summary;
  summary.file = summarize(*f);
  // Stays null when the descriptors name no key for this index number; the header check then skips
  // the comparison with the field length.
  const KeyField* key =
      data && static_cast<std::size_t>(number) < data->keys.size() ? &data->keys[number] : nullptr;
  if (!checkIndexHeader(*f, key, out)) return summary;
  f->loadImage(kIndexImageLimit);
  KeyAudit audit(*f, data, number, out);
  std::vector<bool> reached;
  summary.tree = walkIndexTree(
      *f, out, [&](auto k, std::uint32_t r, std::uint32_t p) { audit.visit(k, r, p); }, reached);
  // Compares the header's count with the keys the walk met, so a branch that could not be followed
  // can show up here as well.
  if (summary.tree.keys != f->header.keyCount())
    out.add(f->label, atHeader(),
            "keyCount ist " + num(f->header.keyCount()) + ", der Baum hat " + num(summary.tree.keys) +
                " Schlüssel");
  reportLostPages(*f, reached, out);
  audit.reportMissing();
  return summary;
}

}  // namespace orbilo::storetools
