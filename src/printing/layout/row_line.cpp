/*
 * Joins a row's label and its texts into one line.
 */
#include "printing/layout/row_line.h"

namespace orbilo::printing {

std::string rowLine(std::string_view label, const RowContent& content) {
  std::string line = std::string(label) + "  ";
  // The label means line is never empty, so this flag decides whether a separator is due.
  bool holds = false;
  const auto add = [&](const std::optional<std::string>& text) {
    if (!text) return;
    if (holds) line += " / ";
    line += *text;
    holds = true;
  };
  add(content.appointment);
  add(content.fixedOwn);
  add(content.fixedAll);
  return line;
}

}  // namespace orbilo::printing
