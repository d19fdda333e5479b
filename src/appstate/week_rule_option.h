#pragma once
// The user's choice of week numbers ("Kalenderwochen nach ISO 8601" in the
// planner's Optionen menu). It is no option flag of the 282-byte settings
// block, whose layout other programs rely on, but an entry of the profile:
//
//   [Orbilo]
//   ISOKalenderwochen=1      ISO 8601 weeks; 0 or missing: the planner's own
//
// AppState::weekRule holds the choice for the run; start-up reads it with
// readWeekRule, the menu command writes it with storeWeekRule. Every view
// that shows a week number passes AppState::weekRule to
// calendar::weekNumberFor.

#include "calendar/week_rule.h"

namespace orbilo::platform {
class Profile;
}

namespace orbilo::shell {

// FirstJanuary unless the profile says "1"; an unreadable profile is the
// default.
[[nodiscard]] calendar::WeekRule readWeekRule(const platform::Profile& profile);

// Writes the choice; false when the profile cannot be written (the old file
// is then kept).
[[nodiscard]] bool storeWeekRule(platform::Profile& profile, calendar::WeekRule rule);

}  // namespace orbilo::shell
