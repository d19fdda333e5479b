#pragma once
// The address book's vCard export and import, between the file chosen and
// the address file. The import saves each card as "Sichern" does: an
// existing name goes through the overwrite question, a new matchcode gets its
// category record.

#include <QString>
#include <QStringList>
#include <functional>

#include "records/addresses/address_record.h"
#include "store/access/record_access.h"

namespace orbilo::addresses {

struct VcardExportResult {
  bool ok = false;
  int count = 0;
  QString error;  // German, when !ok
};

[[nodiscard]] VcardExportResult exportVcardFile(store::RecordAccess& access, int handle,
                                                AddressRecord& buffer, const QString& path);

struct VcardImportResult {
  bool readable = true;  // false: the file could not be read (error says why)
  QString error;
  int added = 0;
  int overwritten = 0;
  int kept = 0;       // the user kept the stored address
  int skipped = 0;    // cards without a usable name, or refused by the store
  int heldOff = 0;    // cards from the one another program's reading kept off (counted in skipped)
  QStringList notes;  // "Name: what was not taken"
  QStringList newMatchcodes;
};

// The answer to "overwrite this stored address?"; the two "all" answers stand
// for every later card of the same import, which is then not asked about.
enum class OverwriteAnswer { Yes, No, YesToAll, NoToAll };

// `askOverwrite(name)` is asked for each card whose name is stored already,
// until it answers for all.
[[nodiscard]] VcardImportResult importVcardFile(
    store::RecordAccess& access, int handle, AddressRecord& buffer, AddressRecord& categoryProbe,
    AddressRecord& existingProbe, const QString& path,
    const std::function<OverwriteAnswer(const QString& name)>& askOverwrite);

// The summary the address book shows after an import.
[[nodiscard]] QString importSummary(const VcardImportResult& result);

}  // namespace orbilo::addresses
