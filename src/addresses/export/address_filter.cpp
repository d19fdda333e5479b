/*
 * Decides for one address whether it is written. passesFilters takes the record field behind each
 * chosen filter and has compareFilter reduce it to a sign, which must equal the number behind the
 * filter's Comparison.
 */
#include "addresses/export/address_filter.h"

namespace orbilo::addresses {

namespace {

unsigned char folded(unsigned char c, bool foldCase) {
  return foldCase && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

int compareFilter(std::string_view value, std::string_view field, bool foldCase) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (i >= field.size()) return 1;  // the field ends first: it is smaller
    const unsigned char v = folded(static_cast<unsigned char>(value[i]), foldCase);
    const unsigned char f = folded(static_cast<unsigned char>(field[i]), foldCase);
    if (v != f) return v > f ? 1 : -1;
  }
  return 0;
}

bool passesFilters(const ExportSettings& settings, const AddressRecord& rec) {
  bool anyChosen = false;
  for (std::size_t i = 0; i < kFilterCount; ++i) {
    if (!settings.fields[i]) continue;
    anyChosen = true;
    const Filter& filter = settings.filters[i];
    if (filter.value.empty()) continue;
    const bool foldCase = i == kExportName || i == kExportStreet;
    const std::string field = rec.get(exportFieldOf(static_cast<int>(i)));
    // With the value "M" the field "Berlin" gives 1, which is Comparison::Less, and "Meier" gives
    // 0, which is Equal; the enum's numbers must keep matching these signs.
    if (compareFilter(filter.value, field, foldCase) != static_cast<int>(filter.comparison)) return false;
  }
  return anyChosen;
}

}  // namespace orbilo::addresses
