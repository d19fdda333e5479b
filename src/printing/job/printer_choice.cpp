/*
 * Picks the queue by comparing names with the list it is given, so the result holds either a queue
 * from that list or a German reason.
 */
#include "printing/job/printer_choice.h"

#include <algorithm>

#include "printing/job/print_queues.h"

namespace orbilo::printing {

PrinterChoice choosePrinter(const std::string& deviceEntry, const std::vector<std::string>& queues,
                            const std::string& defaultQueue, bool systemReachable) {
  // Without a comma, find gives npos and the whole entry is the name; "Laser,drv,port" gives
  // "Laser".
  const std::string name = deviceEntry.substr(0, deviceEntry.find(','));
  if (!systemReachable)
    return {std::nullopt, std::string(kPrintSystemAway) + "; gedruckt werden kann erst, wenn es läuft."};
  const auto known = [&](const std::string& q) {
    return std::find(queues.begin(), queues.end(), q) != queues.end();
  };
  if (!name.empty()) {
    if (known(name)) return {name, {}};
    // A named but unknown queue doesn't fall back to the default, so nothing prints on an
    // unexpected printer.
    return {std::nullopt, "Der Drucker \"" + name + "\" ist nicht eingerichtet."};
  }
  if (!defaultQueue.empty() && known(defaultQueue)) return {defaultQueue, {}};
  return {std::nullopt, kNoPrinterText};
}

}  // namespace orbilo::printing
