#pragma once
// The text of one printed row: the row label, two blanks, the appointment's
// text, then the fixed appointments of the object and of all objects, each
// joined with " / " when something stands before it (a short appointment
// such as "X" and a fixed "Team" print as "08.00  X / Team", never run
// together).

#include <optional>
#include <string>
#include <string_view>

namespace orbilo::printing {

struct RowContent {
  std::optional<std::string> appointment;
  std::optional<std::string> fixedOwn;
  std::optional<std::string> fixedAll;

  [[nodiscard]] bool empty() const { return !appointment && !fixedOwn && !fixedAll; }
};

[[nodiscard]] std::string rowLine(std::string_view label, const RowContent& content);

}  // namespace orbilo::printing
