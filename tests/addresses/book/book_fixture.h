#pragma once
// The address file "adressen" in a fresh directory that is the current one,
// the program state around it, and helpers that read like the address book.
// Message boxes are answered by a ScriptedResponder.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "addresses/records/address_record.h"
#include "appstate/app_state.h"
#include "calendar/date_clock.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_services.h"

namespace orbilo::testing {

class BookFixture : public ::testing::Test {
 protected:
  BookFixture();
  ~BookFixture() override;

  // Stores an address: name, birthday, matchcode, street, postcode/town,
  // phones private and business, BTX, fax (Windows-1252 bytes).
  void put(std::vector<const char*> values);
  void putCategory(const char* matchcode);
  // Every record of the file in name order, as "name|matchcode".
  [[nodiscard]] std::vector<std::string> stored();
  [[nodiscard]] int count();

  std::filesystem::path dir;
  calendar::ManualClock clock{calendar::LocalDateTime{2026, 3, 7, 10, 0, 0}};
  platform::PlatformServices platform{QString::fromStdString((dir / "win.ini").string())};
  platform::ScriptedResponder responder;
  shell::AppState state{clock, platform};
};

}  // namespace orbilo::testing
