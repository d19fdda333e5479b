// The export file "adressen.txt" over a real address file: its bytes in both
// character sets, the forms, the walk and what a failure leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "addresses/export/export_line.h"
#include "addresses/export/export_settings.h"
#include "addresses/export/export_writer.h"
#include "records/addresses/address_store.h"
#include "store/access/record_access.h"
#include "store/engine/store_engine.h"
#include "tests/addresses/failing_steps.h"
#include "tests/store/access/temp_store.h"
#include "tests/support/sandbox.h"

namespace orbilo::addresses {
namespace {

using R = AddressRecord;
namespace fs = std::filesystem;

// A missing file reads as an empty string, just like an empty one.
std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits one line (without its line end) by RFC 4180.
std::vector<std::string> csvFields(const std::string& line, char separator) {
  // One field exists from the start and each separator outside quotes adds another, so an empty
  // line is one empty field and "a;;b" is three.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote inside a quoted field stands for one quote: "a""b" yields a"b. The index
      // skips the second one so that it does not end the field.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Lines of a file split at CR LF (the last, empty piece after the final line
// end dropped).
std::vector<std::string> crlfLines(const std::string& bytes) {
  // For "A\r\nB\r\n" the searches hit at 1 and 4, and start ends at 6, the size. The split ignores
  // quotes, so it suits only files whose fields hold no line breaks.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "the file ends with a line end";
  return lines;
}

// Fails the second write of the file.
class FailingWrite final : public ExportFileOps {
 public:
  bool writeAll(int, const char*, std::size_t) override {
    // Set before reporting the failure, since the expected message names a full disk as the cause.
    errno = ENOSPC;
    return false;
  }
};

// Runs the export without a dialog, over a store created anew for each test. The store must be
// created before it can be opened; the add helpers then fill it through the open handle.
class ExportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    base = testing::freshBase("export");
    ASSERT_EQ(createAddressStore(engine, base), 1);
    handle = access.recOpen(base);
    ASSERT_GT(handle, 0);
    target = (fs::path(base).parent_path() / "adressen.txt").string();
  }
  void TearDown() override { EXPECT_EQ(access.recClose(handle), 1); }

  // Takes the values in export order (name, street, town, matchcode, birthday, phones, BTX, fax),
  // which differs from the order BookFixture::put takes. Trailing fields may be left off.
  void add(std::vector<const char*> values) {
    values.resize(kExportFieldCount, "");
    R rec;
    for (std::size_t i = 0; i < kExportFieldCount; ++i)
      ASSERT_TRUE(rec.set(exportFieldOf(static_cast<int>(i)), values[i])) << values[i];
    rec.updateBirthdayKey();
    ASSERT_EQ(access.recSave(handle, rec.data()), 1);
  }
  void addCategory(const char* matchcode) {
    R rec;
    ASSERT_TRUE(rec.makeCategory(matchcode));
    ASSERT_EQ(access.recSave(handle, rec.data()), 1);
  }
  // Three addresses and their two categories, stored out of name order.
  void addFixture() {
    add({"M\xFCller", "Hauptstr. 1", "12345 K\xF6ln", "Kunde", "07.03.1961", "0221 123", "0221 456", "",
         "0221 789"});
    addCategory("Kunde");
    add({"Zander", "", "80331 M\xFCnchen", "", "31.12.1950"});
    add({"Berger", "Am Hof 3; Hinterhaus", "04109 Leipzig", "Freund", "", "0341 555", "", "*1234#"});
    addCategory("Freund");
  }
  // Every run shares current as its buffer and target as its file, so a test must read the file
  // before the next run replaces it.
  ExportResult run(const ExportSettings& s, int index = kNameIndex) {
    return writeExport(access, handle, index, current, s, target);
  }
  // Chooses three of the nine fields, so the line for Müller is "Müller;Hauptstr. 1;12345 Köln*":
  // ";" between fields, "*" before the line end.
  static ExportSettings custom(Charset charset) {
    ExportSettings s;
    s.controlRecord = "ANREDE";
    s.fields[kExportName] = s.fields[kExportStreet] = s.fields[kExportPostcodeTown] = true;
    s.fieldSeparator = ";";
    s.recordSeparator = "*";
    s.charset = charset;
    return s;
  }
  static fs::path golden(const char* name) {
    return testing::sourceDir() / "tests/addresses/export/golden" / name;
  }

  store::StoreEngine engine;
  store::RecordingSink sink;
  // Built from engine and sink, so it is declared after them: members are constructed in this
  // order and destroyed in reverse.
  store::RecordAccess access{engine, sink, [] { return 0; }};
  std::string base;
  std::string target;
  int handle = 0;
  R current;
};

TEST_F(ExportFile, BothFormsInBothCharacterSetsMatchTheGoldenFiles) {
  addFixture();
  ExportSettings in1252;
  in1252.charset = Charset::Windows1252;
  struct Case {
    ExportSettings settings;
    const char* golden;
  } const cases[] = {
      {wordSettings(in1252), "word-1252.txt"},
      {wordSettings({}), "word-utf8.txt"},
      {custom(Charset::Windows1252), "custom-1252.txt"},
      {custom(Charset::Utf8), "custom-utf8.txt"},
  };
  for (const Case& c : cases) {
    const ExportResult r = run(c.settings);
    ASSERT_TRUE(r.ok) << r.error;
    // Five records are stored, but the two categories are neither written nor counted.
    EXPECT_EQ(r.addresses, 3) << c.golden;
    EXPECT_EQ(fileBytes(target), fileBytes(golden(c.golden))) << c.golden;
  }
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ExportFile, WordColumnsNameWhatTheyHoldEachOnce) {
  // Each field gets a different value, so a swapped or repeated column cannot go unnoticed.
  add({"N", "S", "P", "M", "01.02.1990", "T1", "T2", "B", "F"});
  ASSERT_TRUE(run(wordSettings({})).ok);
  const auto lines = crlfLines(fileBytes(target));
  ASSERT_EQ(lines.size(), 2u);
  const auto header = csvFields(lines[0], ';');
  const auto values = csvFields(lines[1], ';');
  ASSERT_EQ(header.size(), 9u);
  ASSERT_EQ(values.size(), 9u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Name", "N"},      {"Strasse", "S"},   {"Ort", "P"}, {"Matchcode", "M"}, {"Geburtstag", "01.02.1990"},
      {"Telefon1", "T1"}, {"Telefon2", "T2"}, {"BTX", "B"}, {"Telefax", "F"}};
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(header[i], expected[i].first) << i;
    EXPECT_EQ(values[i], expected[i].second) << header[i];
  }
}

TEST_F(ExportFile, CsvWithHeaderHasUniqueColumnNamesAndQuotesOnlyWhereNeeded) {
  addFixture();
  ASSERT_TRUE(run(csvHeaderSettings({})).ok);
  const auto lines = crlfLines(fileBytes(target));
  ASSERT_EQ(lines.size(), 4u);
  const auto header = csvFields(lines[0], ',');
  ASSERT_EQ(header.size(), 9u);
  for (std::size_t i = 0; i < header.size(); ++i)
    for (std::size_t j = i + 1; j < header.size(); ++j) EXPECT_NE(header[i], header[j]);
  // The literal is split after \xA4 because "f" is a hex digit and would be taken into the escape.
  EXPECT_EQ(header[6],
            "Telefon gesch\xC3\xA4"
            "ftlich")
      << "UTF-8 like the rest of the file";
  // With "," between fields the ";" in the street needs no quotes. Empty fields keep their places:
  // no birthday, no business phone, and no fax after the last comma.
  EXPECT_EQ(lines[1], "Berger,Am Hof 3; Hinterhaus,04109 Leipzig,Freund,,0341 555,,*1234#,");
}

TEST_F(ExportFile, CustomFormEdgeCases) {
  add({"Meier"});
  add({"m\xFCller"});
  add({"Berger"});
  struct Case {
    const char* what;
    ExportSettings settings;
    std::string bytes;
  };
  ExportSettings nameM;
  nameM.fields[kExportName] = true;
  // An Equal filter compares the beginning without regard to case: "M" takes Meier and müller and
  // leaves out Berger.
  nameM.filters[kExportName] = {Comparison::Equal, "M"};
  nameM.fieldSeparator = ";";
  nameM.charset = Charset::Windows1252;
  ExportSettings phoneOnly = nameM;
  phoneOnly.controlRecord = "KOPF";
  // Only the phone is chosen, while the filter stays on the name. With no filter on a chosen field
  // no address is written, just the control line.
  phoneOnly.fields = {};
  phoneOnly.fields[kExportPhonePrivate] = true;
  ExportSettings longRecordSeparator = nameM;
  // Only the first character is used, so the line ends in "*" and not in "*abc".
  longRecordSeparator.recordSeparator = "*abc";
  ExportSettings noSeparator = nameM;
  // Street and fax are empty in these records, so ";" would give "Meier;;"; the empty separator
  // leaves "Meier".
  noSeparator.fields[kExportStreet] = noSeparator.fields[kExportFax] = true;
  noSeparator.fieldSeparator = "";
  const Case cases[] = {
      {"name beginning with M or m, no separator after it", nameM, "Meier\r\nm\xFCller\r\n"},
      {"no filtered field chosen: control line only", phoneOnly, "KOPF\r\n"},
      {"first character of the record separator", longRecordSeparator, "Meier*\r\nm\xFCller*\r\n"},
      {"an empty field separator writes nothing", noSeparator, "Meier\r\nm\xFCller\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run(c.settings).ok) << c.what;
    EXPECT_EQ(fileBytes(target), c.bytes) << c.what;
    EXPECT_EQ(fileBytes(target).find('\0'), std::string::npos) << c.what;
  }
}

TEST_F(ExportFile, FieldsHoldingSeparatorsQuotesOrLineBreaksKeepTheirColumns) {
  const char* tricky[] = {"Hof 3; Hinterhaus", "Der \"Alte\" Weg", "\"", "Zeile1\r\nZeile2", "a*b",
                          "Tab\there"};
  for (const char* street : tricky) {
    R rec;
    ASSERT_TRUE(rec.set(R::kName, "Name"));
    ASSERT_TRUE(rec.set(R::kStreet, street));
    ExportSettings s = wordSettings({});
    s.recordSeparator = "*";
    for (Quoting q : {Quoting::AsNeeded, Quoting::Always}) {
      s.quoting = q;
      std::string line = exportLine(s, rec);
      // The record separator and line end are checked and cut off, because csvFields expects a
      // bare line.
      ASSERT_EQ(line.substr(line.size() - 3), "*\r\n") << street;
      line.resize(line.size() - 3);
      const auto fields = csvFields(line, ';');
      ASSERT_EQ(fields.size(), 9u) << street;
      // The separator here is ";", so a tab inside a field is written as a blank.
      const std::string expected = std::string(street) == "Tab\there" ? "Tab here" : street;
      EXPECT_EQ(fields[1], expected) << street;
    }
  }
}

// What a spreadsheet would run as a formula gets a leading "'"; phone
// numbers and every field that begins otherwise are written as before.
TEST(ExportFormulaGuard, FormulaStartsGetAnApostropheAndNothingElseChanges) {
  ExportSettings word = wordSettings({});  // ";" between fields, all quoted
  ExportSettings custom;                   // quoted as needed
  custom.fieldSeparator = "\t";
  struct Case {
    const char* field;
    std::string inWord;
    std::string inCustom;  // tab between fields
  };
  // A field starting with "=" or "@" gets the apostrophe, also when blanks or a tab stand before
  // it, and so does one starting with a carriage return. A leading "+" or "-" is guarded only if
  // the rest is more than a phone number: "+49 (0)351 555-12" and a lone "-" stay as they are. In
  // the tab-separated form, quotes appear only around texts holding a quote, a tab or a line
  // break.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\";\"k\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"k\"\")\"",
       "\"'=HYPERLINK(\"\"http://x\"\";\"\"k\"\")\""},
      {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\"", "'=cmd|' /C calc'!A0"},
      {"@SUM(1;2)", "\"'@SUM(1;2)\"", "'@SUM(1;2)"},
      {"+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\"", "'+cmd|' /C calc'!A0"},
      {"-2+3+cmd|' /C calc'!A0", "\"'-2+3+cmd|' /C calc'!A0\"", "'-2+3+cmd|' /C calc'!A0"},
      {"  =1+1", "\"'  =1+1\"", "'  =1+1"},
      {"\t=1+1", "\"' =1+1\"", "\"'\t=1+1\""},  // a tab that is not the separator is a blank
      {"\rZeile", "\"'\rZeile\"", "\"'\rZeile\""},
      {"+49 351 555", "\"+49 351 555\"", "+49 351 555"},
      {"+49 (0)351 555-12", "\"+49 (0)351 555-12\"", "+49 (0)351 555-12"},
      {"0351555", "\"0351555\"", "0351555"},
      {"-", "\"-\"", "-"},
      {"M\xFCller-Thurgau", "\"M\xFCller-Thurgau\"", "M\xFCller-Thurgau"},
      {"a=b", "\"a=b\"", "a=b"},
      {"'=1", "\"'=1\"", "'=1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exportFieldText(word, c.field), c.inWord) << c.field;
    EXPECT_EQ(exportFieldText(custom, c.field), c.inCustom) << c.field;
  }
  // Turned off, every field is written as it is.
  word.guardFormulas = custom.guardFormulas = false;
  EXPECT_EQ(exportFieldText(word, "=1+1"), "\"=1+1\"");
  EXPECT_EQ(exportFieldText(custom, "@SUM(1;2)"), "@SUM(1;2)");
  EXPECT_FALSE(wordSettings(word).guardFormulas) << "the fixed forms keep the user's choice";
  EXPECT_FALSE(csvHeaderSettings(word).guardFormulas);
}

TEST_F(ExportFile, WalkStartsAtTheFirstAddressWhereverTheFileStands) {
  addFixture();
  // The address book left Zander current; no time division is loaded.
  ASSERT_EQ(access.select(handle, kNameIndex), 1);
  ASSERT_TRUE(current.set(R::kName, "Zander"));
  // Finds the record by the name put in the buffer and makes it current, so a walk that began from
  // here would miss Berger and Müller.
  ASSERT_EQ(access.recRead(handle, current.data()), 1);
  ASSERT_TRUE(run(wordSettings({})).ok);
  const auto lines = crlfLines(fileBytes(target));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(csvFields(lines[1], ';')[0], "Berger");
  EXPECT_EQ(csvFields(lines[3], ';')[0], "Zander");
  EXPECT_EQ(current.name(), "Zander") << "the buffer holds the last record of the walk";
}

TEST_F(ExportFile, WalkInMatchcodeOrderSkipsCategories) {
  addFixture();
  ExportSettings s = custom(Charset::Windows1252);
  // An empty control record writes no line at all, not even a line end.
  s.controlRecord.clear();
  s.fields = {};
  s.fields[kExportName] = true;
  s.recordSeparator.clear();
  ASSERT_TRUE(run(s, kMatchcodeIndex).ok);
  // The matchcodes sort as empty, Freund, Kunde, which gives Zander, Berger, Müller. The two
  // category records add no lines.
  EXPECT_EQ(fileBytes(target), "Zander\r\nBerger\r\nM\xFCller\r\n");
}

TEST_F(ExportFile, EmptyFileOrOnlyCategoriesWriteOnlyTheControlLine) {
  ExportSettings s = wordSettings({});
  ExportResult r = run(s);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.addresses, 0);
  EXPECT_EQ(fileBytes(target), wordColumnLine() + "\r\n");
  addCategory("Kunde");
  ASSERT_TRUE(run(s).ok);
  EXPECT_EQ(fileBytes(target), wordColumnLine() + "\r\n");
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ExportFile, FailingStepEndsTheWalkAndKeepsThePreviousFile) {
  addFixture();
  ASSERT_TRUE(run(wordSettings({})).ok);
  const std::string before = fileBytes(target);

  // A second access over the same engine, with a step made to fail; the handle opened by SetUp is
  // used with it.
  testing::FailingSteps ops(engine);
  ops.failAt = 3;
  store::RecordAccess failing(ops, sink, [] { return 11; });
  // The form differs from that of the first export, so even a partly replaced file would show in
  // the comparison.
  const ExportResult r = writeExport(failing, handle, kNameIndex, current, custom(Charset::Utf8), target);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("nicht vollständig gelesen"), std::string::npos) << r.error;
  EXPECT_EQ(fileBytes(target), before);
}

TEST_F(ExportFile, FailedWriteKeepsThePreviousFileAndSaysWhy) {
  addFixture();
  ASSERT_TRUE(run(wordSettings({})).ok);
  const std::string before = fileBytes(target);
  FailingWrite full;
  const ExportResult r =
      writeExport(access, handle, kNameIndex, current, custom(Charset::Utf8), target, &full);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("adressen.txt konnte nicht geschrieben werden: Der Datenträger ist voll."),
            std::string::npos)
      << r.error;
  EXPECT_EQ(fileBytes(target), before);
  // A failed export must also clean up: a name containing .orbilo- would be a leftover of the
  // unfinished write.
  for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".orbilo-"), std::string::npos) << "temporary file left";

  const ExportResult missingDir =
      writeExport(access, handle, kNameIndex, current, custom(Charset::Utf8), "fehlt/adressen.txt");
  EXPECT_FALSE(missingDir.ok);
  EXPECT_NE(missingDir.error.find("Das Verzeichnis gibt es nicht."), std::string::npos) << missingDir.error;
}

TEST_F(ExportFile, ReadBackShowsTheNewLinesOnlyWithoutLineEnds) {
  addFixture();
  ExportSettings s = custom(Charset::Windows1252);
  // Longer than the limit of 255, and longer than the next export's control record, so the
  // read-back must show nothing left from this one.
  s.controlRecord = std::string(300, 'x');
  ASSERT_TRUE(run(s).ok);
  ASSERT_TRUE(run(custom(Charset::Windows1252)).ok);
  const auto lines = readBackLines(target, Charset::Windows1252);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "ANREDE");
  // Only the line end is removed: the record separator "*" stays, and the Windows-1252 bytes come
  // back as UTF-8.
  EXPECT_EQ(lines[2], "Müller;Hauptstr. 1;12345 Köln*");

  ASSERT_TRUE(run(s).ok);
  EXPECT_EQ(readBackLines(target, Charset::Windows1252)[0], std::string(255, 'x'))
      << "the control record is cut to 255 characters";
  EXPECT_TRUE(readBackLines("fehlt.txt", Charset::Utf8).empty());
}

TEST_F(ExportFile, NoAddressFileWritesNothing) {
  // Handle 0 stands for no open address file. The export must fail without leaving a target
  // behind.
  const ExportResult r = writeExport(access, 0, kNameIndex, current, wordSettings({}), target);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace orbilo::addresses
