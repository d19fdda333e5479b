#pragma once
// The program's world on Saturday 7.3.2026 with the address file "adressen"
// open, and helpers that read like the address book.

#include <string>
#include <vector>

#include "records/addresses/address_record.h"
#include "tests/support/app_world.h"

namespace orbilo::testing {

class BookFixture : public AppWorldTest {
 protected:
  BookFixture();

  // Stores an address: name, birthday, matchcode, street, postcode/town,
  // phones private and business, BTX, fax (Windows-1252 bytes).
  void put(std::vector<const char*> values);
  void putCategory(const char* matchcode);
  // Every record of the file in name order, as "name|matchcode".
  [[nodiscard]] std::vector<std::string> stored();
  [[nodiscard]] int count();
};

}  // namespace orbilo::testing
