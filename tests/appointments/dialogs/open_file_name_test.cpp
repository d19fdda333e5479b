// What the OK button of "Termindatei" makes of the typed name.
#include "appointments/dialogs/open_file_name.h"

#include <gtest/gtest.h>

#include "dialogkit/code_messages.h"

namespace orbilo::appointments {
namespace {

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

TEST(AppointmentName, OnlyTheFieldsEightyCharactersCount) {
  const std::string typed = std::string(80, 'a') + "*";
  const TypedName got = appointmentNameFrom(typed);
  EXPECT_EQ(got.verdict, NameVerdict::Accepted);
  EXPECT_EQ(got.name.size(), 80u);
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

TEST(CodeMessages, WholeTable) {
  const std::pair<int, const char*> table[] = {
      {10, "Datum ungültig!"},
      {15, "Datum ungültig!"},
      {20, "Geben Sie einen oder mehrere Zeitabschnitte ein!"},
      {30, "Geben Sie einen oder mehrere Zeitabschnitte ein!"},
      {35, "Geben Sie eine Bezeichnung ein!"},
      {40, "Der eingegebene Termin überschneidet sich!"},
      {50, "Der eingegebene Termin ist OK. !"},
      {60, "Datensatz existiert nicht !"},
      {70, "Es existiert schon ein Eintrag "},
      {80, "Zeiteinträge?! maximal 25 mindestens 1 ! "},
      {90, "Machen Sie zuerst eine Zeiteinteilung!"},
      {92, "Geben Sie mindestens einen Wochentag an!"},
      {94, "Legen Sie mindestens ein Terminobjekt an."},
      {98, "Öffnen, oder erstellen Sie erst eine Termindatei"},
      {11, "Unbekannter Fehler !"},
      {0, "Unbekannter Fehler !"},
      {-1, "Unbekannter Fehler !"},
  };
  for (const auto& [code, text] : table) EXPECT_EQ(dialogkit::codeMessageText(code), text) << code;
}

}  // namespace
}  // namespace orbilo::appointments
