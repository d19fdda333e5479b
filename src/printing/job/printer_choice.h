#pragma once
// Which print queue a job goes to. The profile's "device" entry
// ("name,driver,port") names a queue by its first part; that name is used
// only when the printing system has a queue of exactly that name, never as a
// path, a port or a command. Without an entry the system's default queue is
// taken.

#include <optional>
#include <string>
#include <vector>

namespace orbilo::printing {

struct PrinterChoice {
  std::optional<std::string> queue;  // the queue to print on
  std::string problem;               // why there is none (German), else empty
};

// `systemReachable` false: the printing system did not answer, so no queue
// is known and the user is told that instead of "not set up".
[[nodiscard]] PrinterChoice choosePrinter(const std::string& deviceEntry,
                                          const std::vector<std::string>& queues,
                                          const std::string& defaultQueue, bool systemReachable = true);

inline constexpr const char* kNoPrinterText = "Es ist kein Drucker eingerichtet.";

}  // namespace orbilo::printing
