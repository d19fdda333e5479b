// The occurrence test of fixed appointments on a small appointment file.

#include "records/fixed/fixed_appointments.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/date_calc.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "store/access/record_access.h"
#include "tests/store/access/temp_store.h"

namespace orbilo::alarms {
namespace {

using appointments::AppointmentRecord;
using appointments::FixedRule;

struct StoredRule {
  FixedRule rule;
  const char* text;
};

// Key order puts these after one another per object; 853 has two rules so
// the walk must go past the first, 856 is the last record of the file.
const StoredRule kRules[] = {
    {{851, 0x01, "19940302", "19940330", 2, 1, 1}, "Montags, 14-taegig"},
    {{852, 0x04, "19940302", "19940330", 2, 1, 1}, "Mittwochs, 14-taegig"},
    {{853, 0x02, "19940301", "19940331", 3, 0, 0}, "Thema alle 3 Wochen"},
    {{853, 0x02, "19940301", "19940630", 4, 2, 2}, "Dienstags alle 4 Wochen"},
    {{854, 0x01, "19940101", "19941231", 0, 1, 1}, "Beschaedigt: Periode 0"},
    {{855, 0x01, "20241223", "20250131", 2, 1, 1}, "Ueber den Jahreswechsel"},
    {{856, 0x11, "19940101", "19941231", 1, 3, 5}, "Alle Objekte Mo und Fr"},
};

class FixedAppointments : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base = testing::freshBase("fest");
    ASSERT_EQ(appointments::createAppointmentStore(engine, base), 1);
    handle = access.recOpen(base);
    ASSERT_GT(handle, 0);
    appointments::makeTimeDivisionRecord(work, {"1.00", "08.00", "17.00"});
    ASSERT_EQ(appointments::writeOrAdd(access, handle, work, probe), 1);
    for (const auto& r : kRules) {
      work.clear();
      appointments::buildFixedKey(work, r.rule);
      work.setTimeText("08.00");
      ASSERT_TRUE(work.setText(r.text));
      ASSERT_EQ(appointments::writeOrAdd(access, handle, work, probe), 1) << r.text;
    }
  }

  int on(const char* date, int object, int slot) {
    return fixedAppointmentOn({access, handle, sharedDate, work}, date, object, slot);
  }

  store::StoreEngine engine;
  store::RecordingSink sink;
  store::RecordAccess access{engine, sink, [] { return 11; }};
  calendar::DateCalc sharedDate;
  AppointmentRecord work;
  AppointmentRecord probe;
  int handle = 0;
};

TEST_F(FixedAppointments, OccurrenceTable) {
  const struct {
    const char* date;
    int object;
    int slot;
    const char* found;  // nullptr: no occurrence
  } cases[] = {
      // Monday every second week from Wednesday 02.03.1994 to 30.03.1994.
      {"28.02.1994", 851, 1, nullptr},  // in the first week, but before the first day
      {"07.03.1994", 851, 1, nullptr},
      {"14.03.1994", 851, 1, "Montags, 14-taegig"},
      {"21.03.1994", 851, 1, nullptr},
      {"28.03.1994", 851, 1, "Montags, 14-taegig"},
      {"11.04.1994", 851, 1, nullptr},  // after the last day
      {"14.03.1994", 851, 2, nullptr},  // another slot
      {"15.03.1994", 851, 1, nullptr},  // weekday not in the mask
      {"14.03.1994", 852, 1, nullptr},  // another object
      // The same rule on Wednesday.
      {"02.03.1994", 852, 1, "Mittwochs, 14-taegig"},
      {"09.03.1994", 852, 1, nullptr},
      {"16.03.1994", 852, 1, "Mittwochs, 14-taegig"},
      {"30.03.1994", 852, 1, "Mittwochs, 14-taegig"},
      // Two rules of one object: the walk passes the first to find the second.
      {"01.03.1994", 853, 0, "Thema alle 3 Wochen"},
      {"22.03.1994", 853, 0, "Thema alle 3 Wochen"},
      {"08.03.1994", 853, 0, nullptr},
      {"29.03.1994", 853, 0, nullptr},
      {"29.03.1994", 853, 2, "Dienstags alle 4 Wochen"},
      {"26.04.1994", 853, 2, "Dienstags alle 4 Wochen"},
      {"12.04.1994", 853, 2, nullptr},
      // A damaged period never occurs (and must not hang).
      {"07.03.1994", 854, 1, nullptr},
      // Across the turn of the year.
      {"23.12.2024", 855, 1, "Ueber den Jahreswechsel"},
      {"30.12.2024", 855, 1, nullptr},
      {"06.01.2025", 855, 1, "Ueber den Jahreswechsel"},
      {"13.01.2025", 855, 1, nullptr},
      {"20.01.2025", 855, 1, "Ueber den Jahreswechsel"},
      // All objects: found only when asked with 856; slots 3 to 5 inclusive.
      {"04.03.1994", 856, 3, "Alle Objekte Mo und Fr"},
      {"07.03.1994", 856, 5, "Alle Objekte Mo und Fr"},
      {"07.03.1994", 856, 2, nullptr},
      {"07.03.1994", 856, 6, nullptr},
      {"05.03.1994", 856, 4, nullptr},  // Saturday: the walk ends at the last record
      {"04.03.1994", 851, 3, nullptr},
      {"04.03.1994", 855, 4, nullptr},
      // Not a date.
      {"31.02.1994", 851, 1, nullptr},
      {"", 856, 3, nullptr},
  };
  for (const auto& c : cases) {
    const int got = on(c.date, c.object, c.slot);
    EXPECT_EQ(got, c.found ? 1 : 0) << c.date << " object " << c.object << " slot " << c.slot;
    if (got == 1 && c.found) {
      EXPECT_EQ(work.text(), c.found) << c.date;
    }
  }
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(FixedAppointments, AskingForAnObjectWithoutRulesFindsNothing) {
  work.clear();
  EXPECT_EQ(on("14.03.1994", 850, 1), 0);
  EXPECT_TRUE(sink.messages.empty());
}

TEST(FixedSeries, IsOnFixedSeriesTable) {
  const struct {
    const char* day;  // sort text in dateText
    char period;
    int expected;
  } cases[] = {
      {"19940314", '2', 1}, {"19940307", '2', 0}, {"19940307", '1', 1}, {"19940228", '1', 0},
      {"19940330", '2', 1}, {"19940331", '1', 0}, {"19940316", '2', 1}, {"19940314", '0', 0},
      {"19940314", '9', 0}, {"19940314", 'x', 0},
  };
  for (const auto& c : cases) {
    AppointmentRecord rec;
    rec.setDateText(c.day);
    EXPECT_EQ(isOnFixedSeries("19940302", "19940330", rec, c.period) != 0, c.expected == 1)
        << c.day << " period " << c.period;
  }
}

}  // namespace
}  // namespace orbilo::alarms
