#pragma once
// The open file's time division, its record "**ZEITRAUM": the one reader for
// the start-up, the file and entry dialogs, the time division dialog and the
// planner's check before an entry.

#include <optional>

#include "records/appointments/settings_records.h"

namespace orbilo::shell {

class AppState;

// The three texts of the open file's "**ZEITRAUM" record, read by its key
// into state.probeRecord. std::nullopt when no file is open or the file has
// no such record (a failed read has been reported by the access layer).
[[nodiscard]] std::optional<appointments::TimeDivisionTexts> readTimeDivision(AppState& state);

}  // namespace orbilo::shell
