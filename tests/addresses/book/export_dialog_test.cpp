// "Adressensteuerdatei": what the form writes, the check list, failures.
#include "addresses/control/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/qt/control_id.h"
#include "platform/qt/profile.h"
#include "records/addresses/address_store.h"
#include "tests/addresses/book/book_fixture.h"

namespace orbilo::addresses {
namespace {

// Each test starts with two addresses, Berger and Müller, which the name index gives in that
// order. The helpers reach the dialog's controls by id, so a test types and clicks, then reads the
// written file or the check list.
class ExportDialog : public orbilo::testing::BookFixture {
 protected:
  void SetUp() override {
    put({"Berger", "07.03.1961", "Kunde", "Am Hof 3", "04109 Leipzig", "0341 555"});
    put({"M\xFCller", "", "", "Hauptstr. 1", "12345 K\xF6ln", "0221 123"});
  }
  static void click(STEUERDATEI& d, int id) { platform::control<QPushButton>(&d, id)->click(); }
  // Field boxes have consecutive ids in export order: 0 is the name, 8 the fax.
  static QCheckBox* box(STEUERDATEI& d, int field) {
    return platform::control<QCheckBox>(&d, kIdFirstFieldBox + field);
  }
  static QLineEdit* edit(STEUERDATEI& d, int id) { return platform::control<QLineEdit>(&d, id); }
  static QStringList checkList(STEUERDATEI& d) {
    QStringList out;
    auto* list = platform::control<QComboBox>(&d, kIdCheckList);
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
  }
  // Binary mode keeps CR LF and the single bytes of each character set. A file that does not exist
  // reads as an empty string.
  static std::string bytes() {
    std::ifstream in("adressen.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// orbilo-termine export-adressen writes what the dialog writes, byte for
// byte: each button, and the choice the dialog saved as the default. The
// command line reads the user's win.ini, so the dialog's is put there.
TEST_F(ExportDialog, TheCommandLineWritesWhatTheDialogWrites) {
  // One dialog serves all the cases, so what one case sets stays for the next.
  STEUERDATEI d(state, nullptr, kNameIndex);
  const auto cli = [&](QStringList args) {
    // QFile::copy does not overwrite an existing file, so the old profile must go first; otherwise
    // the command line would still read the settings of the case before.
    QFile::remove(platform::Profile::defaultPath());
    QDir().mkpath(QFileInfo(platform::Profile::defaultPath()).path());
    EXPECT_TRUE(QFile::copy(state.platform.profile().path(), platform::Profile::defaultPath()));
    // Otherwise a run that writes nothing could pass on the output of an earlier case.
    QFile::remove(QStringLiteral("cli.txt"));
    QProcess p;
    p.start(QStringLiteral(ORBILO_TERMINE),
            QStringList{"export-adressen", "adressen"} << args << QStringList{"-o", "cli.txt"});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << p.readAllStandardError().toStdString();
    std::ifstream in("cli.txt", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  // The order matters. The first case ticks Windows-1252 and saves the custom form, which the
  // second repeats without --form; the third still has Windows-1252. The fourth unticks it, and
  // the fifth relies on that UTF-8 choice.
  const struct {
    const char* what;
    std::function<void()> setUp;
    int button;
    QStringList args;
  } cases[] = {
      {"eigen: Name und Telefon privat, | und *, Windows-1252",
       [&] {
         box(d, kExportName)->setChecked(true);
         box(d, kExportPhonePrivate)->setChecked(true);
         edit(d, kIdFieldSeparator)->setText(QStringLiteral("|"));
         edit(d, kIdRecordSeparator)->setText(QStringLiteral("*"));
         platform::control<QCheckBox>(&d, kIdWindowsCharset)->setChecked(true);
       },
       kIdExportCustom,
       {"--form", "eigen"}},
      {"the saved choice without --form", [] {}, kIdExportCustom, {}},
      {"word, Windows-1252 as saved", [] {}, kIdExportWord, {"--form", "word"}},
      {"csv, UTF-8",
       [&] { platform::control<QCheckBox>(&d, kIdWindowsCharset)->setChecked(false); },
       kIdExportCsv,
       {"--form", "csv"}},
      {"word, UTF-8 as saved", [] {}, kIdExportWord, {"--form", "word"}},
  };
  std::string word1252;
  for (const auto& c : cases) {
    c.setUp();
    click(d, c.button);
    const std::string dialog = bytes();
    // Two empty files would compare equal, so the dialog must have written something.
    ASSERT_FALSE(dialog.empty()) << c.what;
    EXPECT_EQ(cli(c.args), dialog) << c.what;
    // Kept from the third case only; the fifth also presses the Word button, but by then the text
    // is UTF-8.
    if (c.button == kIdExportWord && word1252.empty()) word1252 = dialog;
  }
  EXPECT_EQ(cli({"--form", "word", "--windows-1252"}), word1252) << "--windows-1252 over a saved UTF-8";
  // bytes() is still the UTF-8 file of the last case. The ü of Müller is one byte (FC) in
  // Windows-1252 and two (C3 BC) in UTF-8.
  EXPECT_NE(word1252, bytes()) << "the two character sets differ in this file";
}

TEST_F(ExportDialog, OpensWithGleichEverywhereAndFiltersOnlyForChosenFields) {
  STEUERDATEI d(state, nullptr, kNameIndex);
  // Field i belongs to filter row i. The comparison is checked before the box is ticked, because
  // ticking is what opens the row.
  for (int i = 0; i < 4; ++i) {
    auto* comparison = platform::control<QComboBox>(&d, kIdFirstComparison + i);
    ASSERT_EQ(comparison->count(), 3);
    EXPECT_EQ(comparison->currentText(), "gleich");
    EXPECT_EQ(comparison->itemText(2), "größer");
    EXPECT_FALSE(comparison->isEnabled());
    box(d, i)->setChecked(true);
    EXPECT_TRUE(edit(d, kIdFirstFilter + i)->isEnabled());
  }
  EXPECT_EQ(d.targetPath(), QDir::current().absoluteFilePath(QStringLiteral("adressen.txt")));
}

TEST_F(ExportDialog, WordButtonShowsItsFormWritesAndListsTheFile) {
  STEUERDATEI d(state, nullptr, kNameIndex);
  click(d, kIdExportWord);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(box(d, i)->isChecked()) << i;
  EXPECT_EQ(edit(d, kIdFieldSeparator)->text(), ";");
  EXPECT_TRUE(edit(d, kIdRecordSeparator)->text().isEmpty());
  EXPECT_EQ(edit(d, kIdControlRecord)->text(),
            "Name;Strasse;Ort;Matchcode;Geburtstag;Telefon1;Telefon2;BTX;Telefax");
  const QStringList lines = checkList(d);
  // The control record and two addresses; Müller is last in name order, so it stands at index 2.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[2], "\"Müller\";\"Hauptstr. 1\";\"12345 Köln\";\"\";\"\";\"0221 123\";\"\";\"\";\"\"");
  EXPECT_NE(bytes().find("M\xC3\xBCller"), std::string::npos) << "UTF-8 unless Windows-1252 is chosen";
  EXPECT_EQ(platform::control<QLabel>(&d, kIdExportResult)->text(),
            QStringLiteral("2 Adressen geschrieben nach %1").arg(d.targetPath()));
  EXPECT_EQ(state.currentAddress.name(),
            "M\xFC"
            "ller")
      << "the buffer holds the last address of the walk";
}

TEST_F(ExportDialog, CustomExportTwiceListsOnlyTheNewLines) {
  STEUERDATEI d(state, nullptr, kNameIndex);
  platform::control<QCheckBox>(&d, kIdWindowsCharset)->setChecked(true);
  box(d, kExportName)->setChecked(true);
  edit(d, kIdControlRecord)->setText(QStringLiteral("KOPF"));
  click(d, kIdExportCustom);
  EXPECT_EQ(checkList(d), QStringList({"KOPF", "Berger", "Müller"}));
  EXPECT_EQ(bytes(), "KOPF\r\nBerger\r\nM\xFCller\r\n");
  // The filter matches the beginning of the name without regard to case: m lets Müller through and
  // drops Berger. The control record is written all the same, and KOPF is still in its field from
  // the first export.
  edit(d, kIdFirstFilter)->setText(QStringLiteral("m"));
  // The word Tab stands for the tab character, which then ends the line.
  edit(d, kIdRecordSeparator)->setText(QStringLiteral("Tab"));
  click(d, kIdExportCustom);
  EXPECT_EQ(checkList(d), QStringList({"KOPF", "Müller\t"}));
  EXPECT_EQ(platform::control<QLabel>(&d, kIdExportResult)->text(),
            QStringLiteral("1 Adresse geschrieben nach %1").arg(d.targetPath()));
}

TEST_F(ExportDialog, FailedExportSaysWhyAndEmptiesTheCheckList) {
  STEUERDATEI d(state, nullptr, kNameIndex);
  // A good export comes first, so that there are lines for the failure to clear.
  click(d, kIdExportWord);
  ASSERT_FALSE(checkList(d).isEmpty());
  d.setTargetPath(QStringLiteral("fehlt/adressen.txt"));
  click(d, kIdExportWord);
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text,
            "Die Datei fehlt/adressen.txt konnte nicht geschrieben werden: Das Verzeichnis gibt es nicht.");
  EXPECT_TRUE(checkList(d).isEmpty());
  EXPECT_TRUE(platform::control<QLabel>(&d, kIdExportResult)->text().isEmpty());
}

TEST_F(ExportDialog, ChosenFieldsAndSeparatorsAreRememberedInWinIni) {
  {
    // The inner block destroys the first dialog, so the second has to take these values from what
    // was saved.
    STEUERDATEI d(state, nullptr, kNameIndex);
    box(d, kExportName)->setChecked(true);
    box(d, kExportFax)->setChecked(true);
    // Backslash and t are two typed characters; they must come back as typed, not as a tab.
    edit(d, kIdFieldSeparator)->setText(QStringLiteral("\\t"));
    edit(d, kIdRecordSeparator)->setText(QStringLiteral(" "));
    platform::control<QCheckBox>(&d, kIdWindowsCharset)->setChecked(true);
    click(d, kIdExportCustom);
  }
  // One digit per field: the name at the first place and the fax at the ninth are 1.
  EXPECT_EQ(platform.profile().readString(QStringLiteral("Adressensteuerdatei"), QStringLiteral("Felder")),
            "100000001");
  STEUERDATEI again(state, nullptr, kNameIndex);
  EXPECT_TRUE(box(again, kExportName)->isChecked());
  EXPECT_FALSE(box(again, kExportStreet)->isChecked());
  EXPECT_TRUE(box(again, kExportFax)->isChecked());
  EXPECT_EQ(edit(again, kIdFieldSeparator)->text(), "\\t");
  EXPECT_EQ(edit(again, kIdRecordSeparator)->text(), " ");
  EXPECT_TRUE(platform::control<QCheckBox>(&again, kIdWindowsCharset)->isChecked());
  EXPECT_TRUE(edit(again, kIdControlRecord)->text().isEmpty()) << "the control record is typed anew";
}

TEST_F(ExportDialog, FormulaStartsAreDefusedUnlessTurnedOffAndTheChoiceIsRemembered) {
  put({"=HYPERLINK(\"http://x\";\"k\")", "", "", "", "", "+49 351 555"});
  {
    STEUERDATEI d(state, nullptr, kNameIndex);
    auto* guard = platform::control<QCheckBox>(&d, kIdGuardFormulas);
    EXPECT_TRUE(guard->isChecked()) << "on when nothing is remembered";
    click(d, kIdExportWord);
    // In name order "=" comes before the letters, so this record follows the control record
    // directly. The apostrophe goes inside the quotes, inner quotes are doubled, and the phone
    // number keeps its plain "+".
    EXPECT_EQ(
        checkList(d)[1],
        "\"'=HYPERLINK(\"\"http://x\"\";\"\"k\"\")\";\"\";\"\";\"\";\"\";\"+49 351 555\";\"\";\"\";\"\"");
    guard->setChecked(false);
    click(d, kIdExportWord);
    // The opening quote and then "=" itself: no apostrophe stands between them any more.
    EXPECT_EQ(checkList(d)[1].left(2), "\"=");
  }
  EXPECT_EQ(
      platform.profile().readString(QStringLiteral("Adressensteuerdatei"), QStringLiteral("Formelschutz")),
      "0");
  STEUERDATEI again(state, nullptr, kNameIndex);
  EXPECT_FALSE(platform::control<QCheckBox>(&again, kIdGuardFormulas)->isChecked());
}

TEST_F(ExportDialog, AChoiceThatCannotBeRememberedIsToldAfterTheExport) {
  std::filesystem::create_directory(dir / "win.ini");  // the profile cannot be replaced
  STEUERDATEI d(state, nullptr, kNameIndex);
  click(d, kIdExportWord);
  // The failure to save must not cost the export: control record and two addresses are listed.
  EXPECT_EQ(checkList(d).size(), 3) << "the export itself is written";
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text,
            QStringLiteral("Die Einstellungen der Steuerdatei lassen sich nicht in %1 speichern.")
                .arg(platform.profile().path()));
}

}  // namespace
}  // namespace orbilo::addresses
