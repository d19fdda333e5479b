// vCard exchange: the cards we write, what Debian's vobject reads back from
// them, and the cards other address books write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "addresses/vcard/vcard_reader.h"
#include "addresses/vcard/vcard_text.h"
#include "addresses/vcard/vcard_writer.h"
#include "platform/codec/codec.h"
#include "records/addresses/address_record.h"
#include "tests/support/run_program.h"
#include "tests/support/sandbox.h"

namespace orbilo::addresses::vcard {
namespace {

using R = AddressRecord;
namespace fs = std::filesystem;
using orbilo::testing::fileText;
using orbilo::testing::runToFile;

// Debian's python3-vobject belongs to Debian's interpreter, whatever else
// stands first on PATH.
const std::string kDebianPython = "/usr/bin/python3";

// Values are Windows-1252 bytes as the record stores them, while the expected cards are UTF-8, so
// tests built on this record also cover the conversion. The name literal is split after \xFC
// because a hex escape runs on through following hex digits and would swallow the d of
// "denscheid".
R fullRecord() {
  R rec;
  const std::pair<store::Field, const char*> values[] = {
      {R::kName,
       "M\xFCller-L\xFC"
       "denscheid, Hans"},
      {R::kBirthday, "07.03.1961"},
      {R::kMatchcode, "Kunde; alt"},
      {R::kStreet, "Hauptstr. 1, Hinterhaus"},
      {R::kPostcodeTown, "12345 K\xF6ln"},
      {R::kPhonePrivate, "0221 123"},
      {R::kPhoneBusiness, "0221 456"},
      {R::kBtx, "*1234#"},
      {R::kFax, "0221 789"},
      {R::kNote,
       "Erste Zeile\r\nZweite Zeile mit \\ und \xE4\xF6\xFC\xDF und so viel Text, dass die Zeile "
       "gefaltet werden muss."},
  };
  // EXPECT and not ASSERT, since a fatal assertion can only stand in a function returning void. A
  // refused value is printed and the remaining fields are still set.
  for (const auto& [f, v] : values) EXPECT_TRUE(rec.set(f, v)) << v;
  return rec;
}

// Checks the text helpers alone, before the writer and reader tests rely on them.
TEST(VcardText, EscapingAndFolding) {
  // CRLF and a bare LF both become the two characters \n, so the kind of line break is lost in the
  // card.
  EXPECT_EQ(escapeText("a,b;c\\d\r\ne\nf"), "a\\,b\\;c\\\\d\\ne\\nf");
  // Both \n and \N are read as a line break, and the result is a bare LF: unescaping does not
  // bring back the CR that escaping took away.
  EXPECT_EQ(unescapeText("a\\,b\\;c\\\\d\\ne\\Nf"), "a,b;c\\d\ne\nf");
  // "NOTE:" and seventy x fill 75 octets, so the two-byte ä begins exactly where the first line is
  // full. The 157 octets need at least three lines, because each continuation spends one of its 75
  // on the leading blank.
  const std::string longLine = "NOTE:" + std::string(70, 'x') + "\xC3\xA4" + std::string(80, 'y');
  const std::string folded = foldLine(longLine);
  std::size_t start = 0;
  // Steps from one CRLF to the next; start is 0 only for the first line, which is how the loop
  // tells it from a continuation.
  for (std::size_t end; (end = folded.find("\r\n", start)) != std::string::npos; start = end + 2) {
    // The limit counts octets, not characters. It leaves out the CRLF but includes the blank that
    // opens a continuation.
    EXPECT_LE(end - start, 75u);
    if (start > 0) {
      EXPECT_EQ(folded[start], ' ');
    }
  }
  EXPECT_EQ(folded.find("\xC3\r\n"), std::string::npos) << "never inside a UTF-8 sequence";
  // One element means that every fold was taken back, blank included, and that no fold was
  // mistaken for the end of a line.
  EXPECT_EQ(unfoldLines(folded), std::vector<std::string>({longLine}));
}

// Searches the full card for whole lines with their CRLF, without fixing their order. NOTE is not
// among them because its text is long enough to be folded; the round trip and the vobject test
// cover it.
TEST(VcardWriter, CardOfAFullRecord) {
  const std::string card = writeCard(fullRecord());
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(card.rfind("BEGIN:VCARD\r\nVERSION:4.0\r\n", 0), 0u);
  for (const char* line : {"FN:Müller-Lüdenscheid\\, Hans\r\n", "N:Müller-Lüdenscheid;Hans;;;\r\n",
                           "BDAY:19610307\r\n", "ADR;TYPE=home:;;Hauptstr. 1\\, Hinterhaus;Köln;;12345;\r\n",
                           "TEL;TYPE=home,voice:0221 123\r\n", "TEL;TYPE=work,voice:0221 456\r\n",
                           "TEL;TYPE=fax:0221 789\r\n", "X-BTX:*1234#\r\n", "CATEGORIES:Kunde\\; alt\r\n"})
    EXPECT_NE(card.find(line), std::string::npos) << line;
  // "END:VCARD" and its CRLF are 11 characters, so nothing may follow the end line.
  EXPECT_EQ(card.substr(card.size() - 11), "END:VCARD\r\n");

  R sparse;
  ASSERT_TRUE(sparse.set(R::kName, "Berger"));
  // The record accepts this text as it is; the writer is what leaves it out, because day and month
  // lack their leading zeros.
  ASSERT_TRUE(sparse.set(R::kBirthday, "7.3.1961"));
  // Without a postcode in front, the whole text becomes the town and the postcode component stays
  // empty.
  ASSERT_TRUE(sparse.set(R::kPostcodeTown, "Leipzig"));
  // Compares the whole card, so a surplus line fails here, which the searches above would not
  // notice.
  EXPECT_EQ(writeCard(sparse),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Berger\r\nN:Berger;;;;\r\nADR;TYPE=home:;;;Leipzig;;;\r\nEND:"
            "VCARD\r\n")
      << "no BDAY for an invalid date, no lines for empty fields";
}

// Writer and reader must agree on each field. The note is the hardest one: its CRLF is written as
// \n and has to come back as CRLF, and its long line is folded on the way.
TEST(VcardWriter, RoundTripThroughOurReader) {
  const R original = fullRecord();
  const auto cards = readCards(writeCard(original));
  ASSERT_EQ(cards.size(), 1u);
  // The streamed part is evaluated only when the expectation fails, that is when there is a note,
  // so front() is not called on an empty list.
  EXPECT_TRUE(cards[0].notes.empty()) << cards[0].notes.front();
  R back = cards[0].record;
  EXPECT_EQ(back.name(), original.name());
  for (const store::Field f : {R::kBirthday, R::kMatchcode, R::kStreet, R::kPostcodeTown, R::kPhonePrivate,
                               R::kPhoneBusiness, R::kBtx, R::kFax, R::kNote})
    EXPECT_EQ(back.get(f), original.get(f)) << f.offset;
}

// Debian's vobject parses each card and prints every field we wrote.
TEST(VcardWriter, VobjectReadsEveryField) {
  // A failing import means the module is absent, and the test is then skipped instead of failed,
  // since the module is not needed to build or run the program.
  if (runToFile({kDebianPython, "-c", "import vobject"}, "/dev/null") != 0)
    GTEST_SKIP() << "python3-vobject is not installed (scripts/install-deps installs it)";
  const fs::path dir = testing::freshDirectory("vobject");
  R second;
  ASSERT_TRUE(second.set(R::kName, "Zander"));
  {
    // The inner block closes the stream, so both cards are completely on disk before the
    // interpreter opens the file.
    std::ofstream out(dir / "adressen.vcf", std::ios::binary);
    out << writeCard(fullRecord()) << writeCard(second);
  }
  // A raw string, so that '\n' reaches Python as an escape. Line breaks inside values are printed
  // as |, which keeps one field to a line, and -- ends a card. With validate=True a card that
  // breaks the rules raises, and the exit code is then not 0.
  const std::string script = R"(
import sys, vobject
cards = list(vobject.readComponents(open(sys.argv[1], encoding='utf-8').read(), validate=True))
for c in cards:
    print('FN=' + c.fn.value)
    print('N=' + c.n.value.family + '|' + c.n.value.given)
    for name in ('bday', 'x-btx', 'note'):
        if name in c.contents: print(name.upper() + '=' + c.contents[name][0].value.replace('\n', '|'))
    if 'categories' in c.contents: print('CATEGORIES=' + ','.join(c.categories.value))
    for a in c.contents.get('adr', []):
        print('ADR=' + a.value.street + '|' + a.value.city + '|' + a.value.code)
    for t in c.contents.get('tel', []):
        print('TEL=' + ','.join(t.params['TYPE']) + ':' + t.value)
    print('--')
)";
  ASSERT_EQ(runToFile({kDebianPython, "-c", script, (dir / "adressen.vcf").string()}, dir / "out.txt"), 0)
      << fileText(dir / "out.txt");
  // The second card prints only FN and N: empty fields left no property behind, and the missing
  // given name is an empty component.
  EXPECT_EQ(fileText(dir / "out.txt"),
            "FN=Müller-Lüdenscheid, Hans\nN=Müller-Lüdenscheid|Hans\nBDAY=19610307\nX-BTX=*1234#\n"
            "NOTE=Erste Zeile|Zweite Zeile mit \\ und äöüß und so viel Text, dass die Zeile gefaltet werden "
            "muss.\nCATEGORIES=Kunde; alt\nADR=Hauptstr. 1, Hinterhaus|Köln|12345\n"
            "TEL=home,voice:0221 123\nTEL=work,voice:0221 456\nTEL=fax:0221 789\n--\n"
            "FN=Zander\nN=Zander|\n--\n");
}

// Built from the source directory, so the tests do not depend on the directory they are started
// in.
fs::path fixture(const char* name) { return testing::sourceDir() / "tests/addresses/vcard/fixtures" / name; }

// A part of the text is enough, so a test can quote just the property or value it cares about. A
// card without notes gives false.
bool hasNote(const ImportedCard& card, const std::string& part) {
  for (const auto& n : card.notes)
    if (n.find(part) != std::string::npos) return true;
  return false;
}

TEST(VcardReader, Version3CardOfAnotherAddressBook) {
  const auto cards = readCards(fileText(fixture("addressbook-v3.vcf")));
  ASSERT_EQ(cards.size(), 2u);
  const R& r = cards[0].record;
  EXPECT_EQ(r.name(), "Berger, Anna");
  EXPECT_EQ(r.birthday(), "07.03.1961");
  EXPECT_EQ(r.get(R::kStreet), "Am Hof 3");
  EXPECT_EQ(r.get(R::kPostcodeTown), "04109 Leipzig");
  EXPECT_EQ(r.get(R::kPhonePrivate), "0341 555");
  EXPECT_EQ(r.get(R::kPhoneBusiness), "0341 999");
  EXPECT_EQ(r.get(R::kFax), "0341 998");
  EXPECT_EQ(r.matchcode(), "Kunde");
  EXPECT_EQ(r.get(R::kNote),
            "Eine sehr lange Notiz, die in der Datei gefaltet wurde, weil sie mehr als 75 Zeichen hat.");
  EXPECT_TRUE(hasNote(cards[0], "Land „Deutschland“ nicht übernommen."));
  EXPECT_TRUE(hasNote(cards[0], "Telefon privat: weiterer Eintrag „0170 123“ nicht übernommen."));
  // With the two notes above this is the full list, so a further note about something that was
  // imported would fail.
  EXPECT_EQ(cards[0].notes.size(), 2u);

  // A card without a name is still returned, marked as not usable, so that its notes can tell the
  // user what was in it.
  EXPECT_FALSE(cards[1].usable);
  EXPECT_TRUE(hasNote(cards[1], "EMAIL „niemand@example.org“ nicht übernommen."));
  EXPECT_TRUE(hasNote(cards[1], "Karte ohne Namen"));
}

TEST(VcardReader, Version4CardWithWhatTheRecordCannotHold) {
  const auto cards = readCards(fileText(fixture("rfc6350-v4.vcf")));
  ASSERT_EQ(cards.size(), 2u);
  const ImportedCard& simon = cards[0];
  const R& r = simon.record;
  EXPECT_EQ(r.name(), "Perreault, Simon");
  // A date without a year leaves the field empty rather than half filled, and the note quotes the
  // value as the card had it.
  EXPECT_TRUE(r.birthday().empty());
  EXPECT_TRUE(hasNote(simon, "Geburtstag ohne Jahr (--0203) kann nicht gespeichert werden."));
  EXPECT_EQ(r.get(R::kStreet), "2875 Laurier Suite D2-630");
  EXPECT_EQ(r.get(R::kPostcodeTown), "G1V 2M2 Quebec");
  EXPECT_EQ(r.get(R::kPhoneBusiness), "+1-418-656-9254;ext=102");
  EXPECT_TRUE(hasNote(simon, "Tel. geschäftlich: weiterer Eintrag „+1-418-262-6501“ nicht übernommen."));
  EXPECT_EQ(r.matchcode(), "Kollege");
  EXPECT_TRUE(hasNote(simon, "Weitere Kategorie „Kanada“ nicht übernommen."));
  // Line breaks in a note are stored as CRLF, although unescaping yields a bare LF.
  EXPECT_EQ(r.get(R::kNote), "Trifft man, wenn es schneit;\r\nsonst nicht.");
  for (const char* dropped :
       {"ANNIVERSARY", "GENDER", "LANG", "ORG", "EMAIL", "Region „QC“", "Land „Canada“"})
    EXPECT_TRUE(hasNote(simon, dropped)) << dropped;

  const ImportedCard& zoe = cards[1];
  // The character that Windows-1252 lacks is dropped without a substitute, so the name begins with
  // u, while ë has a place there and stays as the byte EB.
  EXPECT_EQ(zoe.record.name(), "ukasiewicz, Zo\xEB");
  EXPECT_TRUE(
      hasNote(zoe, "Name: Zeichen, die die Adressen-Datei nicht speichern kann, wurden ausgelassen."));
  EXPECT_EQ(zoe.record.birthday(), "24.12.1978");
}

TEST(VcardReader, Version21CardWithQuotedPrintableValues) {
  const auto cards = readCards(fileText(fixture("phone-v21.vcf")));
  ASSERT_EQ(cards.size(), 1u);
  const R& r = cards[0].record;
  EXPECT_EQ(r.name(), "M\xFCller, J\xF6rg");
  EXPECT_EQ(r.get(R::kPhonePrivate), "0221 123");
  EXPECT_EQ(r.get(R::kPhoneBusiness), "0221 456");
  // Split after \xDF for the same reason as the name in fullRecord: e is a hex digit and would be
  // taken into the escape.
  EXPECT_EQ(r.get(R::kStreet),
            "Stra\xDF"
            "e 1");
  EXPECT_EQ(r.get(R::kPostcodeTown), "50667 K\xF6ln");
  EXPECT_EQ(r.get(R::kNote), "Erste Zeile\r\nZweite Zeile, die weitergeht.");
  EXPECT_TRUE(cards[0].notes.empty()) << cards[0].notes.front();
}

TEST(VcardReader, FieldsCutToTheirSizesAreReported) {
  // Each value breaks one limit: 40 characters against 27 for the name, 30 digits against 23 for
  // the telephone, and a date one day before 1900. The TEL line has no TYPE and lands in the
  // private number.
  const std::string card = "BEGIN:VCARD\nVERSION:4.0\nFN:" + std::string(40, 'N') +
                           "\nTEL:" + std::string(30, '1') + "\nBDAY:18991231\nEND:VCARD\n";
  const auto cards = readCards(card);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].record.name(), std::string(27, 'N'));
  EXPECT_EQ(cards[0].record.get(R::kPhonePrivate), std::string(23, '1'));
  EXPECT_TRUE(hasNote(cards[0], "Name auf 27 Zeichen gekürzt."));
  EXPECT_TRUE(hasNote(cards[0], "Telefon privat auf 23 Zeichen gekürzt."));
  EXPECT_TRUE(hasNote(cards[0], "Geburtstag 31.12.1899 liegt außerhalb 1900 bis 2100"));
}

TEST(VcardWriter, NameIsSplitIntoFamilyAndGivenAndJoinedBackOnImport) {
  struct Case {
    const char* name;  // Windows-1252 as stored
    const char* nLine;
  };
  // The split is made at the first comma followed by a blank. Other commas stay in their part and
  // are escaped, so that they are not taken for separators.
  const Case cases[] = {
      {"M\xFCller, J\xFCrgen", "N:Müller;Jürgen;;;\r\n"},
      {"Berger", "N:Berger;;;;\r\n"},
      {"Meier, Dr. Eva, geb. Roth", "N:Meier;Dr. Eva\\, geb. Roth;;;\r\n"},  // only the first ", "
      {"Firma Kunz,Bau", "N:Firma Kunz\\,Bau;;;;\r\n"},                      // no blank: one name
  };
  for (const Case& c : cases) {
    R rec;
    ASSERT_TRUE(rec.set(R::kName, c.name));
    const std::string card = writeCard(rec);
    EXPECT_NE(card.find(c.nLine), std::string::npos) << c.nLine << card;
    const auto back = readCards(card);
    ASSERT_EQ(back.size(), 1u);
    // Joining puts ", " back only where there is a given name, so "Berger" returns without a
    // trailing comma and each stored name survives unchanged.
    EXPECT_EQ(back[0].record.name(), c.name);
  }
}

// Files as other programs write them: every card arrives, and what the file
// itself gives cause to say is said.
TEST(VcardReader, FileFormsAndTruncatedCards) {
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Weiß;Jörg;;;\r\nEND:VCARD\r\n";
  // Builds a UTF-16 file with its byte-order mark. The argument is UTF-8, not just ASCII. Each
  // character becomes one two-byte unit without surrogates, which is enough for ß and ö.
  const auto utf16 = [](const std::string& ascii, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    const std::u32string chars = codec::decodeUtf8(ascii).value_or(std::u32string());
    for (const char32_t ch : chars) {
      const auto lo = static_cast<char>(ch & 0xFF);
      const auto hi = static_cast<char>(ch >> 8);
      out += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
  };
  std::string cr = card;
  // Each pass removes one LF, so the loop ends once no CRLF is left.
  for (std::size_t i; (i = cr.find("\r\n")) != std::string::npos;) cr.replace(i, 2, "\r");
  // "Jörg" folded between the two bytes of "ö", as writers that fold at 75 octets do.
  const std::string foldedInUtf8 = "BEGIN:VCARD\r\nN:Weiß;J\xC3\r\n \xB6rg;;;\r\nEND:VCARD\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t cards;
    const char* fileNote;  // part of a file note, or "" for none
    const char* cardNote;  // part of the first card's note, or ""
  };
  // Cutting 11 characters removes the END line with its CRLF. The broken UTF-16 text needs an
  // explicit length because it contains a zero byte; its one unit, D800, is half of a surrogate
  // pair.
  const Case cases[] = {
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + card + card, 2, "", ""},
      {"UTF-16 little endian", utf16(card, true), 1, "", ""},
      {"UTF-16 big endian", utf16(card, false), 1, "", ""},
      {"CR alone ends lines", cr, 1, "", ""},
      {"a fold inside a UTF-8 sequence", foldedInUtf8, 1, "", ""},
      {"no END:VCARD at the end", card.substr(0, card.size() - 11), 1, "", "am Ende der Datei"},
      {"no END:VCARD before the next card", card.substr(0, card.size() - 11) + card, 2, "",
       "vor der nächsten Karte"},
      {"no card at all", "VERSION:3.0\r\nN:Weiß;;;;\r\n", 0, "keine vCard", ""},
      {"broken UTF-16", std::string("\xFF\xFE\x00\xD8", 4), 0, "UTF-16", ""},
      {"Windows-1252", "BEGIN:VCARD\r\nN:Wei\xDF;J\xF6rg;;;\r\nEND:VCARD\r\n", 1, "Windows-1252", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CardFile file = readCardFile(c.bytes);
    // Fatal, because the checks below call front() and back() on the cards.
    ASSERT_EQ(file.cards.size(), c.cards);
    // Looks at the last card, so where two are expected it proves that the one after the mark or
    // the unfinished card also arrived.
    if (c.cards > 0) {
      EXPECT_EQ(file.cards.back().record.name(), "Wei\xDF, J\xF6rg");
    }
    // Starts true only if no file note is expected and none came. If one came unexpectedly, the
    // empty fileNote keeps the loop from setting it, and the check fails with that note as its
    // message.
    bool saidFile = std::string(c.fileNote).empty() && file.fileNotes.empty();
    for (const std::string& n : file.fileNotes)
      saidFile = saidFile || (*c.fileNote && n.find(c.fileNote) != std::string::npos);
    EXPECT_TRUE(saidFile) << (file.fileNotes.empty() ? "(none)" : file.fileNotes.front());
    if (*c.cardNote) {
      EXPECT_TRUE(hasNote(file.cards.front(), c.cardNote));
    } else if (c.cards > 0) {
      EXPECT_TRUE(file.cards.front().notes.empty()) << file.cards.front().notes.front();
    }
  }
}

TEST(VcardReader, LineBreaksInOneLineFieldsKeepWordsApartAndNotesQuoteShortly) {
  const std::string photo(200000, 'A');
  const std::string text =
      "BEGIN:VCARD\nVERSION:4.0\nFN:Berger\nADR:;;Am Hof 3\\nHinterhaus;Leipzig;;04109;\n"
      "PHOTO:data:image/jpeg;base64," +
      photo + "\nEMAIL:" + std::string(500, 'e') + "@example.org\nEND:VCARD\n";
  const auto cards = readCards(text);
  ASSERT_EQ(cards.size(), 1u);
  // The escaped line break becomes a blank, since the street is a one-line field; simply dropping
  // it would give "3Hinterhaus".
  EXPECT_EQ(cards[0].record.get(R::kStreet), "Am Hof 3 Hinterhaus");
  EXPECT_TRUE(hasNote(cards[0], "PHOTO nicht übernommen."));
  // The 200000-character photo and the 500-character mail address must not be quoted in full, so
  // each note stays under 200 bytes.
  for (const std::string& n : cards[0].notes) EXPECT_LT(n.size(), 200u) << n.substr(0, 80);
}

}  // namespace
}  // namespace orbilo::addresses::vcard
