#pragma once
// The export settings the user chose last, kept in win.ini so the next
// export starts from them:
//
//   [Adressensteuerdatei]
//   Felder=110000000      one digit per field in line order, 1 = written
//   Feldtrenner=59        the field separator as a Windows-1252 byte value,
//   Satztrenner=          empty for none (a byte value, so that a blank or
//                         a tab survives the profile's trimming)
//   Zeichensatz=UTF-8     or Windows-1252
//   Formelschutz=1        0 when formula starts are written as they are;
//                         missing: 1 (lists kept before it existed)

#include <optional>

#include "addresses/export/export_settings.h"

namespace orbilo::platform {
class Profile;
}

namespace orbilo::addresses {

// Fields, separators, character set and formula guard as remembered; std::nullopt when
// nothing (or nothing readable) was remembered.
[[nodiscard]] std::optional<ExportSettings> recallExportChoice(const platform::Profile& profile);

// Keeps fields, separators, character set and formula guard of `settings`; false when the
// profile could not be written.
bool rememberExportChoice(platform::Profile& profile, const ExportSettings& settings);

}  // namespace orbilo::addresses
