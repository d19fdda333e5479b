/*
 * Looks up a store's record size in a fixed table of layouts and, where one fits, compares the
 * keys read from the store with the keys of that layout. checkKnownLayout takes size and keys from
 * a finished report and adds to its violations, with keysText wording both key lists. recordSizeOf
 * needs no report: it reads the header itself.
 */
#include "tools/orbilo-store/known_layouts.h"

#include <algorithm>

#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "tools/orbilo-store/raw_file.h"
#include "tools/orbilo-store/raw_header.h"

namespace orbilo::storetools {

const KnownLayout* knownLayout(int dataSize) {
  // Static, so the pointer handed out stays valid after the call.
  static const KnownLayout kinds[] = {{"Termindatei", appointments::appointmentLayout()},
                                      {"Adressdatei", addresses::addressLayout()}};
  for (const KnownLayout& k : kinds)
    if (k.layout.dataSize == dataSize) return &k;
  return nullptr;
}

int recordSizeOf(const std::string& base) {
  RawFile file(resolveStoreFile(base + ".dt"));
  FileHeader header;
  if (!file.ok() || !file.readAt(0, header.bytes)) return 0;
  return header.slotSize();
}

std::string keysText(const store::StoreLayout& layout) {
  std::string text;
  for (const store::KeyDescriptor& k : layout.keys)
    text += (text.empty() ? "" : ", ") + std::to_string(k.offset) + "/" + std::to_string(k.length);
  return text;
}

void checkKnownLayout(CheckReport& report) {
  const KnownLayout* known = knownLayout(report.data.header.slotSize());
  if (known == nullptr || !report.data.present) return;
  store::StoreLayout found{known->layout.dataSize, {}};
  for (const KeyField& k : report.keys)
    found.keys.push_back({static_cast<std::int16_t>(k.offset), static_cast<std::int16_t>(k.length)});
  const auto same = [](const store::KeyDescriptor& a, const store::KeyDescriptor& b) {
    return a.offset == b.offset && a.length == b.length;
  };
  // With both ends given, std::equal also compares the counts, so a missing or additional key
  // differs. Order matters too: 166/29, 136/29 does not match 136/29, 166/29.
  if (std::equal(found.keys.begin(), found.keys.end(), known->layout.keys.begin(), known->layout.keys.end(),
                 same))
    return;
  report.violations.add(report.data.label, atRecord(1),
                        "Schlüssel " + keysText(found) + " statt " + keysText(known->layout) + " einer " +
                            known->kind + " (orbilo-store repair baut sie neu)");
}

}  // namespace orbilo::storetools
