#pragma once
#include <ostream>
#include <vector>

#include "measure.h"

namespace orbilo::storebench {

// Prints ops/s per phase for every run; for each record-store run its ratio
// to each comparison run and the index pages it read and wrote per
// operation; the file sizes; the goals for the first record-store run (the
// first cache size asked for) against the first comparison run; and any disagreement in
// the results counted.
void printReport(std::ostream& out, const std::vector<RunResult>& runs);

}  // namespace orbilo::storebench
