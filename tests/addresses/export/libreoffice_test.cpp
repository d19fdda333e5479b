// LibreOffice Calc reads adressen.txt: every cell is the text of its field,
// no field becomes a formula, and phone numbers keep their leading zeros and
// their "+" where the file can carry that.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "addresses/export/export_settings.h"
#include "addresses/export/export_writer.h"
#include "records/addresses/address_store.h"
#include "store/access/record_access.h"
#include "tests/store/access/temp_store.h"
#include "tests/support/run_program.h"
#include "tests/support/sandbox.h"

namespace orbilo::addresses {
namespace {

namespace fs = std::filesystem;
using orbilo::testing::fileText;
// Standard error goes into the log too: LibreOffice tells its failures there.
int run(std::vector<std::string> args, const fs::path& log) {
  return orbilo::testing::runToFile(std::move(args), log, orbilo::testing::ErrorOutput::IntoTheFile);
}
using R = AddressRecord;

const char* const kOffice = "/usr/bin/soffice";

// The rows of a CSV file (RFC 4180, ","), quoted line breaks kept.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  // A row starts with one empty field, so row.back() is valid before the first character is read
  // and a comma only has to append another.
  std::vector<std::string> row(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote inside a quoted field stands for one quote, so "a ""b""" gives a "b". This
      // case must be tried before the closing quote below, or the first quote of the pair would
      // end the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        row.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.emplace_back();
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line end. Without the skip, the LF would push a further row with a
      // single empty field.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rows.push_back(row);
      row.assign(1, {});
    } else {
      row.back() += c;
    }
  }
  // A last row without a line break is still waiting here. After a final line break only the fresh
  // empty field is left, and nothing is added.
  if (row.size() > 1 || !row[0].empty()) rows.push_back(row);
  return rows;
}

// Digits only, perhaps after a "+": Calc reads such a field as a number
// unless it is told to keep quoted fields as text.
bool readAsNumber(const std::string& field) {
  const std::size_t digits = field.rfind('+', 0) == 0 ? 1 : 0;
  return field.size() > digits && field.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The file in both forms, read by Calc as a user opens it: with "quoted field
// as text" (what the help asks for) and with Calc's default options. Fields
// that would be formulas come back as the text written, apostrophe and all;
// no cell is ever computed. Every field comes back as it is stored, phone
// numbers with their zeros and "+", except that with the default options
// Calc makes numbers of the fields that are digits only.
TEST(LibreOffice, EveryFieldComesBackAsTextAndNoneBecomesAFormula) {
  if (access(kOffice, X_OK) != 0)
    GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed; scripts/install-deps installs it";
  store::StoreEngine engine;
  store::RecordingSink sink;
  store::RecordAccess records(engine, sink, [] { return 0; });
  const std::string base = testing::freshBase("office");
  ASSERT_EQ(createAddressStore(engine, base), 1);
  const int handle = records.recOpen(base);
  ASSERT_GT(handle, 0);
  struct Person {
    std::vector<const char*> stored;
    std::vector<const char*> read;  // the cells, UTF-8
  };
  const std::vector<Person> people = {
      {{"=HYPERLINK(\"http://x\";\"k\")", "=cmd|' /C calc'!A0", "@SUM(1;2)", "-2+3+cmd|' /C calc'!A0", "",
        "+49 351 555", "0351555", " =1+1", "+4935155"},
       {"'=HYPERLINK(\"http://x\";\"k\")", "'=cmd|' /C calc'!A0", "'@SUM(1;2)", "'-2+3+cmd|' /C calc'!A0", "",
        "+49 351 555", "0351555", "' =1+1", "+4935155"}},
      {{"Berger", "Am Hof 3; \"Hinterhaus\"", "04109 Leipzig", "Freund", "07.03.1961", "0341555", "", "0123",
        "-"},
       {"Berger", "Am Hof 3; \"Hinterhaus\"", "04109 Leipzig", "Freund", "07.03.1961", "0341555", "", "0123",
        "-"}},
      {{"M\xFCller", "Hauptstr. 1", "12345 K\xF6ln", "Kunde", "", "0221 123", "0221456", "", "(0221) 789"},
       {"M\xC3\xBCller", "Hauptstr. 1", "12345 K\xC3\xB6ln", "Kunde", "", "0221 123", "0221456", "",
        "(0221) 789"}},
  };
  for (const Person& p : people) {
    R rec;
    for (std::size_t i = 0; i < kExportFieldCount; ++i)
      ASSERT_TRUE(rec.set(exportFieldOf(static_cast<int>(i)), p.stored[i])) << p.stored[i];
    ASSERT_EQ(records.recSave(handle, rec.data()), 1);
  }
  const fs::path dir = fs::absolute(fs::path(base).parent_path());
  struct Case {
    const char* what;
    ExportSettings settings;
    const char* importOptions;  // separator, text delimiter, LibreOffice's number of the character set, ...
    const char* phoneColumn;
    bool quotedAsText;
  };
  ExportSettings windows;
  windows.charset = Charset::Windows1252;
  const Case cases[] = {
      {"Word form, UTF-8, quoted field as text", wordSettings({}), "59,34,76,1,,0,true", "Telefon1", true},
      {"Word form, Windows-1252, quoted field as text", wordSettings(windows), "59,34,1,1,,0,true",
       "Telefon1", true},
      {"Word form, Calc's default options", wordSettings({}), "59,34,76,1", "Telefon1", false},
      {"CSV form, Calc's default options", csvHeaderSettings({}), "44,34,76,1", "Telefon privat", false},
  };
  for (const Case& c : cases) {
    R buffer;
    const std::string txt = (dir / "adressen.txt").string();
    ASSERT_TRUE(writeExport(records, handle, kNameIndex, buffer, c.settings, txt).ok) << c.what;
    const fs::path out = dir / "out";
    fs::remove_all(out);
    ASSERT_EQ(
        run({kOffice, "--headless", "--norestore",
             "-env:UserInstallation=file://" + (dir / "profile").string(),
             std::string("--infilter=Text - txt - csv (StarCalc):") + c.importOptions, "--convert-to",
             "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true", "--outdir", out.string(), txt},
            dir / "office.log"),
        0)
        << c.what << "\n"
        << fileText(dir / "office.log");
    // Saved "as shown": a formula would show its result, not its text.
    const auto rows = csvRows(fileText(out / "adressen.csv"));
    ASSERT_EQ(rows.size(), people.size() + 1) << c.what << "\n" << fileText(out / "adressen.csv");
    EXPECT_EQ(rows[0][5], c.phoneColumn) << c.what;
    for (std::size_t p = 0; p < people.size(); ++p) {
      ASSERT_EQ(rows[p + 1].size(), kExportFieldCount) << c.what << " row " << p;
      for (std::size_t i = 0; i < kExportFieldCount; ++i) {
        const std::string read = people[p].read[i];
        if (!c.quotedAsText && readAsNumber(read)) continue;  // the help says which option keeps it
        EXPECT_EQ(rows[p + 1][i], read) << c.what << ", row " << p << " col " << i;
      }
    }
  }
  EXPECT_EQ(records.recClose(handle), 1);
}

}  // namespace
}  // namespace orbilo::addresses
