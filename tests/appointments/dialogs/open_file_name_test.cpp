// What the OK button of "Termindatei" makes of the typed name.
#include "appointments/dialogs/open_file_name.h"

#include <gtest/gtest.h>

namespace orbilo::appointments {
namespace {

// Feeds typed texts through appointmentNameFrom and compares the verdict and the cleaned name,
// then checks how storeNameFor joins a name to a directory and what text newFileLauncherCommand
// builds from a path. Two tables drive the parameterised tests, so a new case is one more row. In
// the first table a refused text carries an empty name beside its verdict. The length limit needs
// generated strings and has its own test.
struct TypedCase {
  const char* typed;
  NameVerdict verdict;
  const char* name;
};

class AppointmentName : public ::testing::TestWithParam<TypedCase> {};

TEST_P(AppointmentName, FromTypedText) {
  const auto& c = GetParam();
  const TypedName got = appointmentNameFrom(c.typed);
  EXPECT_EQ(got.verdict, c.verdict) << '"' << c.typed << '"';
  EXPECT_EQ(got.name, c.name) << '"' << c.typed << '"';
}

// The name ends at the first dot after the last slash: Neu.a.b gives Neu, while ab.d/Neu.dt keeps
// the dot of its directory. Nothing is left of .dt, so it counts as Empty, just like blanks. The
// address file is matched without regard to case and after the extension is gone, but only as a
// whole name, which is why adressen2 passes.
INSTANTIATE_TEST_SUITE_P(Cases, AppointmentName,
                         ::testing::Values(TypedCase{"Neu", NameVerdict::Accepted, "Neu"},
                                           TypedCase{"Neu.dt", NameVerdict::Accepted, "Neu"},
                                           TypedCase{"  Neu  ", NameVerdict::Accepted, "Neu"},
                                           TypedCase{" Neu.dt ", NameVerdict::Accepted, "Neu"},
                                           TypedCase{"Neu.a.b", NameVerdict::Accepted, "Neu"},
                                           TypedCase{"*.dt", NameVerdict::Wildcard, ""},
                                           TypedCase{"Ne?", NameVerdict::Wildcard, ""},
                                           TypedCase{"adressen", NameVerdict::AddressFile, ""},
                                           TypedCase{"ADRESSEN", NameVerdict::AddressFile, ""},
                                           TypedCase{"Adressen.dt", NameVerdict::AddressFile, ""},
                                           TypedCase{"adressen2", NameVerdict::Accepted, "adressen2"},
                                           TypedCase{"ab.d/Neu.dt", NameVerdict::Accepted, "ab.d/Neu"},
                                           TypedCase{"", NameVerdict::Empty, ""},
                                           TypedCase{"   ", NameVerdict::Empty, ""},
                                           TypedCase{".dt", NameVerdict::Empty, ""}));

// The limit is 80 characters, counted after the blanks at both ends are gone: 82 typed characters
// with one blank on each side still pass.
TEST(AppointmentName, ATextLongerThanTheFieldIsRefusedNotCut) {
  EXPECT_EQ(appointmentNameFrom(std::string(80, 'a')).verdict, NameVerdict::Accepted);
  EXPECT_EQ(appointmentNameFrom(" " + std::string(80, 'a') + " ").name, std::string(80, 'a'));
  std::string umlauts;
  // Each umlaut takes two bytes in UTF-8, so this text has 160 bytes and would be refused if bytes
  // were counted.
  for (int i = 0; i < 80; ++i) umlauts += "\xc3\xa4";  // characters count, not bytes
  EXPECT_EQ(appointmentNameFrom(umlauts).verdict, NameVerdict::Accepted);
  EXPECT_EQ(appointmentNameFrom(std::string(81, 'a')).verdict, NameVerdict::TooLong);
  // Length is judged before wildcards: these 81 characters contain a star, yet the verdict is
  // TooLong and not Wildcard.
  EXPECT_EQ(appointmentNameFrom(std::string(80, 'a') + "*").verdict, NameVerdict::TooLong);
}

struct StoreNameCase {
  const char* directory;
  const char* name;
  const char* store;
};

class StoreName : public ::testing::TestWithParam<StoreNameCase> {};

TEST_P(StoreName, JoinsWithOneSeparator) {
  const auto& c = GetParam();
  EXPECT_EQ(storeNameFor(c.directory, c.name), c.store);
}

// A directory that already ends in a slash gets no second one, the root included. A dot in the
// directory, as in v1.2, must survive the join. A name that starts with a slash replaces the
// directory altogether.
INSTANTIATE_TEST_SUITE_P(Cases, StoreName,
                         ::testing::Values(StoreNameCase{"/home/u/termine", "Neu", "/home/u/termine/Neu"},
                                           StoreNameCase{"/", "Neu", "/Neu"},
                                           StoreNameCase{"/home/u/v1.2", "Neu", "/home/u/v1.2/Neu"},
                                           StoreNameCase{"/home/u/", "Neu", "/home/u/Neu"},
                                           StoreNameCase{"/home/u", "sub/Neu", "/home/u/sub/Neu"},
                                           StoreNameCase{"/home/u", "/srv/plan/Neu", "/srv/plan/Neu"}));

TEST(NewFileLauncherCommand, NamesTheFileTheTitleAndIconOne) {
  EXPECT_EQ(newFileLauncherCommand("/home/u/termine/Neu", "NEU", "", "/usr/bin/", "orbilo"),
            "[AddItem(/home/u/termine/Neu.dt,NEU,/usr/bin/orbilo,1)]");
}

}  // namespace
}  // namespace orbilo::appointments
