/*
 * Hands the base name to the store tools' checker and returns its violation lines, none if it
 * reports sound.
 */
#include "tests/store/engine/independent_check.h"

#include "tools/orbilo-store/store_check.h"

namespace orbilo::store::testing {

std::vector<std::string> independentCheck(const std::string& base) {
  const orbilo::storetools::CheckReport report = orbilo::storetools::checkStore(base);
  if (report.sound()) return {};
  return report.violations.lines();
}

}  // namespace orbilo::store::testing
