// Which addresses "Sichern Selbst definiert" lets through.
#include "addresses/export/address_filter.h"

#include <gtest/gtest.h>

namespace orbilo::addresses {
namespace {

using R = AddressRecord;

R address(const char* name, const char* street = "", const char* town = "", const char* matchcode = "") {
  R rec;
  EXPECT_TRUE(rec.set(R::kName, name));
  EXPECT_TRUE(rec.set(R::kStreet, street));
  EXPECT_TRUE(rec.set(R::kPostcodeTown, town));
  EXPECT_TRUE(rec.set(R::kMatchcode, matchcode));
  return rec;
}

// The sign tells where the value stands against the field: 1 when it sorts after it, -1 before it,
// 0 when the field begins with it.
struct CompareCase {
  const char* value;
  const char* field;
  bool foldCase;
  int sign;
};

TEST(CompareFilter, SignOverTheValuesLength) {
  // Only as many characters as the value has are compared: 1 against 10115 Berlin gives 0. Without
  // folding, M (0x4D) sorts before m (0x6D), hence -1 for meier. With folding, \xE4 stays above
  // \xC4, as neither byte is a letter from A to Z.
  const CompareCase cases[] = {
      {"M", "Meier", true, 0},
      {"M", "meier", true, 0},
      {"M", "meier", false, -1},
      {"M", "Berger", true, 1},
      {"M", "albrecht", true, 1},
      {"M", "Neumann", true, -1},
      {"M", "zander", true, -1},
      {"Meierhofer", "Meier", true, 1},  // the field ends first
      {"M", "", true, 1},
      {"Me", "Mayer", true, 1},
      // Umlauts compare as unsigned bytes: Ä (0xC4) after every ASCII letter,
      // and only A-Z fold.
      {"M", "\xC4rger", true, -1},
      {"\xE4", "\xC4rger", true, 1},
      {"1", "10115 Berlin", false, 0},
      {"2", "10115 Berlin", false, 1},
  };
  for (const CompareCase& c : cases)
    EXPECT_EQ(compareFilter(c.value, c.field, c.foldCase), c.sign) << c.value << " vs " << c.field;
}

// Chooses the field as well as setting its filter, since a filter takes effect only on a chosen
// field.
ExportSettings withName(Comparison comparison, const char* value) {
  ExportSettings s;
  s.fields[kExportName] = true;
  s.filters[kExportName] = {comparison, value};
  return s;
}

TEST(PassesFilters, NameFilterByComparison) {
  // The comparison reads from the field's side, so it is the reverse of compareFilter's sign: M
  // against Berger gives 1, and Berger passes Less. A lone m equals M after folding and therefore
  // fails Greater.
  struct Case {
    Comparison comparison;
    const char* name;
    bool passes;
  } const cases[] = {
      {Comparison::Equal, "Meier", true},    {Comparison::Equal, "mayer", true},
      {Comparison::Equal, "Berger", false},  {Comparison::Less, "Berger", true},
      {Comparison::Less, "albrecht", true},  {Comparison::Less, "Meier", false},
      {Comparison::Less, "meier", false},    {Comparison::Greater, "Neumann", true},
      {Comparison::Greater, "zander", true}, {Comparison::Greater, "Meier", false},
      {Comparison::Greater, "m", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(passesFilters(withName(c.comparison, "M"), address(c.name)), c.passes)
        << c.name << " comparison " << static_cast<int>(c.comparison);
}

TEST(PassesFilters, EmptyValuePassesAndEveryChosenFilterMustPass) {
  ExportSettings s = withName(Comparison::Equal, "");
  EXPECT_TRUE(passesFilters(s, address("Zander")));

  s.fields[kExportPostcodeTown] = true;
  // A single digit is enough to select a postcode area: 80331 begins with 8, 04109 does not.
  s.filters[kExportPostcodeTown] = {Comparison::Equal, "8"};
  EXPECT_TRUE(passesFilters(s, address("Zander", "", "80331 M\xFCnchen")));
  EXPECT_FALSE(passesFilters(s, address("Zander", "", "04109 Leipzig")));

  // A filter of a field that is not written is not applied.
  s.fields[kExportPostcodeTown] = false;
  EXPECT_TRUE(passesFilters(s, address("Zander", "", "04109 Leipzig")));
}

TEST(PassesFilters, MatchcodeComparesExactlyStreetFoldsCase) {
  // A difference in case decides both halves: kunde fails against Kunde, while haupt accepts
  // Hauptstr. 1.
  ExportSettings s;
  s.fields[kExportMatchcode] = true;
  s.filters[kExportMatchcode] = {Comparison::Equal, "Kunde"};
  EXPECT_TRUE(passesFilters(s, address("A", "", "", "Kunde")));
  EXPECT_FALSE(passesFilters(s, address("A", "", "", "kunde")));

  ExportSettings t;
  t.fields[kExportStreet] = true;
  t.filters[kExportStreet] = {Comparison::Equal, "haupt"};
  EXPECT_TRUE(passesFilters(t, address("A", "Hauptstr. 1")));
}

TEST(PassesFilters, NoneOfTheFourFilteredFieldsChosenLetsNothingThrough) {
  // Phone and birthday are not among the filtered fields, so choosing them alone leaves nothing to
  // pass by; the result is false even though no filter value is set.
  ExportSettings s;
  s.fields[kExportPhonePrivate] = true;
  s.fields[kExportBirthday] = true;
  EXPECT_FALSE(passesFilters(s, address("Meier")));
}

}  // namespace
}  // namespace orbilo::addresses
