#pragma once
// A small appointment file and address file for the print layouts, on the
// store alone (no program state): a time division 08.00 to 11.00 by hours,
// and whatever a test puts in, written as the dialogs write it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/date_calc.h"
#include "printing/layout/print_source.h"
#include "records/addresses/address_record.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_access.h"
#include "tests/store/access/temp_store.h"
#include "tests/support/appointment_writer.h"

namespace orbilo::printing::testing {

class PrintFixture : public ::testing::Test {
 protected:
  const std::vector<std::string> labels{"Thema", "08.00", "09.00", "10.00", "11.00"};

  void SetUp() override {
    appointmentBase = orbilo::testing::freshBase("druck");
    ASSERT_EQ(appointments::createAppointmentStore(engine, appointmentBase), 1);
    appointmentFile = access.recOpen(appointmentBase);
    ASSERT_GT(appointmentFile, 0);
    addressBase = orbilo::testing::freshBase("adressen");
    ASSERT_EQ(addresses::createAddressStore(engine, addressBase), 1);
    addressFile = access.recOpen(addressBase);
    ASSERT_GT(addressFile, 0);
  }

  void TearDown() override {
    // Closed once: a test may end one file and begin the next itself.
    if (appointmentFile > 0) {
      EXPECT_EQ(access.recClose(appointmentFile), 1);
    }
    if (addressFile > 0) {
      EXPECT_EQ(access.recClose(addressFile), 1);
    }
    appointmentFile = 0;
    addressFile = 0;
  }

  // An appointment (row > 0) or the topic (row 0) of the object on a day.
  void put(const char* dateText, int object, int row, const std::string& text, bool note = false) {
    calendar::DateCalc d;
    ASSERT_GE(d.parse(dateText), 0) << dateText;
    const int priority = note ? 170 : appointments::kPriorityNormal;
    writer().appointment(std::string(d.sortTextView()), labels[static_cast<std::size_t>(row)], row, text,
                         priority, 0, object, note);
  }

  void putFixed(const appointments::FixedRule& rule, const std::string& text) { writer().fixed(rule, text); }

  void putName(int object, const std::string& name) { writer().objectName(object, name); }

  void putBirthday(const std::string& name, const char* birthday) {
    addresses::AddressRecord a;
    ASSERT_TRUE(a.set(addresses::AddressRecord::kName, name));
    ASSERT_TRUE(a.set(addresses::AddressRecord::kBirthday, birthday));
    a.updateBirthdayKey();
    ASSERT_EQ(access.recSave(addressFile, a.data()), 1) << name;
  }

  [[nodiscard]] orbilo::testing::AppointmentWriter writer() { return {access, appointmentFile, labels}; }
  [[nodiscard]] PrintSource source() { return PrintSource(access, appointmentFile, addressFile, labels); }

  store::StoreEngine engine;
  store::RecordingSink sink;
  store::RecordAccess access{engine, sink, [this] { return static_cast<int>(labels.size()); }};
  appointments::AppointmentRecord work;
  appointments::AppointmentRecord probe;
  std::string appointmentBase;
  std::string addressBase;
  int appointmentFile = 0;
  int addressFile = 0;
};

}  // namespace orbilo::printing::testing
