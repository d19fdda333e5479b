#pragma once
// An appointment file with a time division "Thema", 08.00 .. 17.00 (slots 1
// to 10) and helpers for fixed appointments, for the overview's tests.

#include "records/appointments/record_keys.h"
#include "tests/support/app_world.h"

namespace orbilo::views {

class OverviewFixture : public orbilo::testing::AppWorldTest {
 protected:
  void SetUp() override {
    openNewFile();
    setDivision(" 1.00", " 8.00", "17.00");
  }
  // A fixed appointment of `object` on the weekdays of `mask` in the slots.
  void putFixed(int object, std::uint8_t mask, const std::string& first, const std::string& last,
                int firstSlot, int lastSlot, const std::string& text) {
    AppWorld::putFixed(appointments::FixedRule{object, mask, first, last, 1, firstSlot, lastSlot}, text);
  }
};

}  // namespace orbilo::views
