// What a screen reader hears of a calendar day: the date in words, then the
// holiday, how many appointments (or the topic or note its dot stands for),
// and today.
#include "views/calendars/spoken_day.h"

#include <gtest/gtest.h>

namespace orbilo::views {
namespace {

TEST(SpokenDay, SaysTheDateTheHolidayWhatTheDayHoldsAndToday) {
  const struct {
    const char* date;
    DayEntries entries;
    bool today;
    const char* spoken;
  } cases[] = {
      {"04.01.2027", {}, false, "Montag, 4. Januar 2027"},
      {"04.01.2027", {1, false, false}, false, "Montag, 4. Januar 2027, 1 Termin"},
      {"04.01.2027", {3, false, true}, true, "Montag, 4. Januar 2027, 3 Termine, heute"},
      {"01.01.2027", {3, true, false}, false, "Freitag, 1. Januar 2027, Feiertag Neujahr, 3 Termine, Thema"},
      {"01.03.2027", {0, true, true}, false, "Montag, 1. März 2027, Thema"},
      {"01.03.2027", {0, false, true}, true, "Montag, 1. März 2027, Notiz, heute"},
      {"31.12.2100", {12, false, false}, false, "Freitag, 31. Dezember 2100, 12 Termine"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(spokenDay(dayOfDateText(c.date), c.entries, c.today).toStdString(), c.spoken) << c.date;
}

}  // namespace
}  // namespace orbilo::views
