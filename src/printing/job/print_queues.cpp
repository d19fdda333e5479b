/*
 * Asks the default CUPS server anew at each call and keeps nothing between calls. Lists and
 * options from libcups are freed before a method returns, so names are copied into strings first.
 */
#include "printing/job/print_queues.h"

#include <cups/cups.h>

#include <string>

namespace orbilo::printing {

std::vector<std::string> CupsQueues::names() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> out;
  // An entry with an instance is a saved set of options for a queue, so skipping it lists the
  // queue once.
  for (int i = 0; i < count; ++i)
    if (dests[i].instance == nullptr) out.emplace_back(dests[i].name);
  cupsFreeDests(count, dests);
  return out;
}

std::string CupsQueues::defaultName() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::string name;
  // The pointer leads into dests, so the name is copied before the list is freed; without a
  // default it stays empty.
  if (const cups_dest_t* d = cupsGetDest(nullptr, nullptr, count, dests)) name = d->name;
  cupsFreeDests(count, dests);
  return name;
}

std::optional<int> CupsQueues::submit(const std::string& queue, const std::string& pdfPath,
                                      const std::string& title, int copies, std::string& error) {
  cups_option_t* options = nullptr;
  int count = 0;
  if (copies > 1) count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
  const int job =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdfPath.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job > 0) return job;
  error = cupsLastErrorString() ? cupsLastErrorString() : "";
  return std::nullopt;
}

}  // namespace orbilo::printing
