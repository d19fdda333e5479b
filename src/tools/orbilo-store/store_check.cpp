/*
 * Checks a store as a whole: the data file is loaded first, its key list decides which index files
 * to check, and the indexes are compared with each other last. A single violations list inside the
 * report is passed by reference through these steps, so findings stand in the order they were
 * made.
 */
#include "tools/orbilo-store/store_check.h"

#include "tools/orbilo-store/index_check.h"

namespace orbilo::storetools {

std::string storeFileName(const std::string& base, int index) {
  return index < 0 ? base + ".dt" : base + ".nx" + std::to_string(index);
}

namespace {

// The duplicates flag applies to the whole store: indexes that disagree
// refuse equal keys in one index and take them in another.
void checkDuplicatesAgree(const CheckReport& report, Violations& out) {
  std::string allowing;
  std::string refusing;
  for (const IndexSummary& index : report.indexes) {
    // An absent index has no header read from disk, so its flag must not count as a vote.
    if (!index.file.present) continue;
    std::string& list = index.file.header.duplicates() == 1 ? allowing : refusing;
    list += (list.empty() ? "" : ", ") + index.file.label;
  }
  if (!allowing.empty() && !refusing.empty())
    out.add(
        report.data.label, atHeader(),
        "die Indizes sind uneins über doppelte Schlüssel: erlaubt in " + allowing + ", nicht in " + refusing);
}

}  // namespace

CheckReport checkStore(const std::string& base, std::size_t preloadLimit) {
  CheckReport report;
  Violations& out = report.violations;
  auto data = loadDataFile(storeFileName(base, -1), preloadLimit, out);
  // Without the data file the keys are unknown, so no index is looked at; the label still lets the
  // report name the file.
  if (!data) {
    report.data.label = fileLabel(storeFileName(base, -1));
    return report;
  }
  report.data = summarize(data->slots);
  report.keys = data->keys;
  for (std::size_t i = 0; i < data->keys.size(); ++i) {
    const int number = static_cast<int>(i);
    report.indexes.push_back(checkIndexFile(storeFileName(base, number), number, &*data, out));
    const IndexSummary& index = report.indexes.back();
    // With 5 keys in an index, usedCount must be 6.
    const std::uint64_t used = data->slots.header.usedCount();
    if (index.file.present && used != static_cast<std::uint64_t>(index.file.header.keyCount()) + 1)
      out.add(report.data.label, atHeader(),
              "usedCount ist " + std::to_string(used) + ", " + index.file.label + " hat keyCount " +
                  std::to_string(index.file.header.keyCount()) + " (erwartet keyCount + 1)");
  }
  checkDuplicatesAgree(report, out);
  return report;
}

}  // namespace orbilo::storetools
