// LibreOffice reads the Word form of adressen.txt as a mail merge does:
// with ";" between fields, '"' around them, quoted fields as text and the
// file's character set, every cell equals its field, and phone numbers keep
// their leading zeros.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "addresses/export/export_settings.h"
#include "addresses/export/export_writer.h"
#include "platform/codec/codec.h"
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
  std::vector<std::string> row(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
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
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rows.push_back(row);
      row.assign(1, {});
    } else {
      row.back() += c;
    }
  }
  if (row.size() > 1 || !row[0].empty()) rows.push_back(row);
  return rows;
}

TEST(LibreOffice, ReadsEveryFieldOfTheWordFormInBothCharacterSets) {
  if (access(kOffice, X_OK) != 0)
    GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed; scripts/install-deps installs it";
  store::StoreEngine engine;
  store::RecordingSink sink;
  store::RecordAccess records(engine, sink, [] { return 0; });
  const std::string base = testing::freshBase("office");
  ASSERT_EQ(createAddressStore(engine, base), 1);
  const int handle = records.recOpen(base);
  ASSERT_GT(handle, 0);
  const std::vector<std::vector<const char*>> people = {
      {"Berger", "Am Hof 3; \"Hinterhaus\"", "04109 Leipzig", "Freund", "07.03.1961", "0341555", "", "0123",
       ""},
      {"M\xFCller", "Hauptstr. 1", "12345 K\xF6ln", "Kunde", "", "0221123", "0221456", "", "0221789"},
  };
  for (const auto& values : people) {
    R rec;
    for (std::size_t i = 0; i < kExportFieldCount; ++i)
      ASSERT_TRUE(rec.set(exportFieldOf(static_cast<int>(i)), values[i]));
    ASSERT_EQ(records.recSave(handle, rec.data()), 1);
  }
  const fs::path dir = fs::absolute(fs::path(base).parent_path());
  struct Case {
    Charset charset;
    const char* officeCharset;  // LibreOffice's number for it
  } const cases[] = {{Charset::Utf8, "76"}, {Charset::Windows1252, "1"}};
  for (const Case& c : cases) {
    ExportSettings s;
    s.charset = c.charset;
    R buffer;
    const std::string txt = (dir / "adressen.txt").string();
    ASSERT_TRUE(writeExport(records, handle, kNameIndex, buffer, wordSettings(s), txt).ok);
    const fs::path out = dir / ("out" + std::string(c.officeCharset));
    ASSERT_EQ(
        run({kOffice, "--headless", "--norestore",
             "-env:UserInstallation=file://" + (dir / "profile").string(),
             std::string("--infilter=Text - txt - csv (StarCalc):59,34,") + c.officeCharset + ",1,,0,true",
             "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true", "--outdir",
             out.string(), txt},
            dir / "office.log"),
        0)
        << fileText(dir / "office.log");
    const auto rows = csvRows(fileText(out / "adressen.csv"));
    ASSERT_EQ(rows.size(), 3u) << fileText(out / "adressen.csv");
    EXPECT_EQ(rows[0][5], "Telefon1");
    for (std::size_t p = 0; p < people.size(); ++p) {
      ASSERT_EQ(rows[p + 1].size(), kExportFieldCount) << p;
      for (std::size_t i = 0; i < kExportFieldCount; ++i)
        EXPECT_EQ(rows[p + 1][i], codec::cp1252ToUtf8(people[p][i]))
            << c.officeCharset << " row " << p << " col " << i;
    }
  }
  EXPECT_EQ(records.recClose(handle), 1);
}

}  // namespace
}  // namespace orbilo::addresses
