/*
 * Turns the bytes of a vCard file into address records, with notes in German on what could not be
 * taken over. readCardFile gets decoded, unfolded lines from readFileLines, parses each one, and
 * collects those between BEGIN and END. buildCard then works out the name and hands each property
 * to a take function, which writes through a CardBuilder. The builder puts text into the record
 * and notes into the same ImportedCard, so losses are reported where they happen. Values stay
 * escaped until they have been split at their separators.
 */
#include "addresses/vcard/vcard_reader.h"

#include <array>
#include <cctype>

#include "addresses/vcard/vcard_file_text.h"
#include "addresses/vcard/vcard_text.h"
#include "calendar/calendar_day.h"
#include "calendar/date_calc.h"
#include "platform/codec/codec.h"

namespace orbilo::addresses::vcard {

namespace {

using R = AddressRecord;

// Values longer than this are cut in the notes: the report is for reading.
constexpr std::size_t kShownValueChars = 60;

// Properties whose value is data (a picture, a sound, a key), never shown.
constexpr std::array<std::string_view, 4> kDataProperties{"PHOTO", "LOGO", "SOUND", "KEY"};

// The value as a note quotes it: at most kShownValueChars characters, a cut
// marked with "…".
std::string shown(const std::string& utf8) {
  // Counts characters, not bytes, so the cut cannot fall inside a UTF-8 sequence; text that does
  // not decode is returned whole.
  const auto chars = codec::decodeUtf8(utf8);
  if (!chars || chars->size() <= kShownValueChars) return utf8;
  return codec::encodeUtf8(std::u32string_view(*chars).substr(0, kShownValueChars)) + "…";
}

// Properties that carry nothing a user would miss in the address book.
constexpr std::array<std::string_view, 10> kQuietProperties{
    "VERSION", "PRODID", "UID", "REV", "KIND", "N", "FN", "BEGIN", "SOURCE", "CLIENTPIDMAP"};

struct FieldName {
  store::Field field;
  const char* label;
};

// Compares exactly; callers pass lower-case names because ContentLine::types() gives lower case.
bool contains(const std::vector<std::string>& types, std::string_view type) {
  for (const std::string& t : types)
    if (t == type) return true;
  return false;
}

// Writes one card's fields and notes. It holds only a reference, so the card must outlive it, and
// buildCard reads the same card directly between calls.
class CardBuilder {
 public:
  explicit CardBuilder(ImportedCard& card) : card_(card) {}

  // Puts the UTF-8 text into the field, with notes for what did not fit.
  void put(store::Field field, const char* label, const std::string& utf8) {
    // An empty value leaves the field as it is rather than clearing it.
    if (utf8.empty()) return;
    std::string bytes;
    bool dropped = false;
    const auto chars = codec::decodeUtf8(utf8);
    for (const char32_t ch : chars.value_or(std::u32string())) {
      // Control characters below 0x20 fail this test even though Windows-1252 has them: line
      // breaks are handled by the branches below, and others, such as a tab, are dropped and
      // reported.
      if (const auto b = codec::unicodeToCp1252(ch); b && *b >= 0x20) {
        bytes += static_cast<char>(*b);
      } else if (ch == U'\n' && field.offset == R::kNote.offset) {
        bytes += "\r\n";
      } else if (ch == U'\r' && field.offset == R::kNote.offset) {
        // a line break written as CR LF: its LF gives the record's CR LF
      } else if (ch == U'\n' || ch == U'\r') {
        // A one-line field: the words on both sides of a line break stay apart.
        if (!bytes.empty() && bytes.back() != ' ') bytes += ' ';
      } else {
        dropped = true;
      }
    }
    if (dropped)
      note(std::string(label) +
           ": Zeichen, die die Adressen-Datei nicht speichern kann, wurden ausgelassen.");
    // A field takes one byte less than its size: with size 31, a text of 40 bytes is cut to 30.
    // The cut is made on Windows-1252 bytes, one per character, so it cannot split a character.
    if (bytes.size() > field.size - 1) {
      std::size_t keep = field.size - 1;
      if (keep > 0 && bytes[keep - 1] == '\r') --keep;  // never half a line break
      bytes.resize(keep);
      note(std::string(label) + " auf " + std::to_string(field.size - 1) + " Zeichen gekürzt.");
    }
    (void)card_.record.set(field, bytes);  // cut to fit above
  }

  // Fills the field unless it holds something already.
  void putFirst(store::Field field, const char* label, const std::string& utf8) {
    if (utf8.empty()) return;
    // The first entry wins; a later one is quoted in a note and the stored value stays untouched.
    if (!card_.record.get(field).empty()) {
      note(std::string(label) + ": weiterer Eintrag „" + shown(utf8) + "“ nicht übernommen.");
      return;
    }
    put(field, label, utf8);
  }

  void note(std::string text) { card_.notes.push_back(std::move(text)); }
  ImportedCard& card() { return card_; }

 private:
  ImportedCard& card_;
};

// BDAY forms: 19610307, 1961-03-07, with a time after "T"; --0307 and
// --03-07 have no year.
void takeBirthday(CardBuilder& b, const ContentLine& line) {
  std::string digits;
  // Cuts off a time of day before the digits are collected: "1961-03-07T10:00" becomes
  // "1961-03-07" and then "19610307".
  const std::string value = line.value.substr(0, line.value.find('T'));
  for (const char c : value)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  // This must come before the length check: "--0307" has only four digits and would otherwise be
  // reported as unreadable instead of as lacking its year.
  if (value.rfind("--", 0) == 0) {
    b.note("Geburtstag ohne Jahr (" + line.value + ") kann nicht gespeichert werden.");
    return;
  }
  if (digits.size() != 8) {
    b.note("Geburtstag „" + shown(line.value) + "“ nicht lesbar, nicht übernommen.");
    return;
  }
  const auto day = calendar::CalendarDay::fromSortText(digits);
  // Eight digits need not be a day: "19610230" has the right length but names none. The digits are
  // turned into date text for the note only.
  if (!day) {
    std::string text;
    calendar::DateCalc::sortTextToText(text, digits);
    b.note("Geburtstag " + text + " liegt außerhalb 1900 bis 2100 oder ist kein Datum, nicht übernommen.");
    return;
  }
  b.put(R::kBirthday, "Geburtstag", day->dateText());
}

// Takes the card's first ADR only; haveAddress belongs to buildCard and carries over from one ADR
// line to the next. With the value "A;B;C;D;E;F;G" the street becomes "A, C B", the town "F D",
// and E and G go into notes.
void takeAddress(CardBuilder& b, const ContentLine& line, bool& haveAddress) {
  if (haveAddress) {
    b.note("Weitere Anschrift „" + shown(unescapeText(line.value)) + "“ nicht übernommen.");
    return;
  }
  haveAddress = true;
  // The split comes before unescaping, so an escaped semicolon stays inside its part. Resizing to
  // 7 fills missing parts with empty strings, which keeps the fixed indexes below in range.
  auto parts = splitUnescaped(line.value, ';');
  parts.resize(7);
  for (auto& p : parts) p = unescapeText(p);
  std::string street = parts[2];
  if (!parts[1].empty()) street = street.empty() ? parts[1] : street + " " + parts[1];
  if (!parts[0].empty()) street = street.empty() ? parts[0] : parts[0] + ", " + street;
  b.put(R::kStreet, "Straße", street);
  std::string town = parts[5];
  if (!parts[3].empty()) town = town.empty() ? parts[3] : town + " " + parts[3];
  b.put(R::kPostcodeTown, "Plz. / Ort", town);
  if (!parts[4].empty()) b.note("Region „" + shown(parts[4]) + "“ nicht übernommen.");
  if (!parts[6].empty()) b.note("Land „" + shown(parts[6]) + "“ nicht übernommen.");
}

void takeTelephone(CardBuilder& b, const ContentLine& line) {
  std::string number = unescapeText(line.value);
  if (number.rfind("tel:", 0) == 0) number = number.substr(4);
  const auto types = line.types();
  // Fax is tested first, so a number typed both "work" and "fax" goes to the fax field and leaves
  // the business number free.
  if (contains(types, "fax"))
    b.putFirst(R::kFax, "Telefax", number);
  else if (contains(types, "work"))
    b.putFirst(R::kPhoneBusiness, "Tel. geschäftlich", number);
  else
    b.putFirst(R::kPhonePrivate, "Telefon privat", number);
}

void takeCategories(CardBuilder& b, const ContentLine& line) {
  const auto categories = splitUnescaped(line.value, ',');
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const std::string category = unescapeText(categories[i]);
    if (category.empty()) continue;
    // Only the first piece of a line can become the matchcode, and only while that is empty: "A,B"
    // stores A and notes B, and a second CATEGORIES line gives notes alone.
    if (b.card().record.matchcode().empty() && i == 0)
      b.put(R::kMatchcode, "Matchcode", category);
    else
      b.note("Weitere Kategorie „" + shown(category) + "“ nicht übernommen.");
  }
}

// Expects fn unescaped but n still escaped, because n is split here. "Family;Given;X" gives
// "Family, Given", as parts after the second are cut off. Without a family name fn is used, and
// the given name only when fn is empty too.
std::string nameFrom(const std::string& fn, const std::string& n) {
  auto parts = splitUnescaped(n, ';');
  parts.resize(2);
  const std::string family = unescapeText(parts[0]);
  const std::string given = unescapeText(parts[1]);
  if (family.empty()) return fn.empty() ? given : fn;
  return given.empty() ? family : family + ", " + given;
}

ImportedCard buildCard(const std::vector<ContentLine>& lines) {
  ImportedCard card;
  CardBuilder b(card);
  std::string fn;
  std::string n;
  bool haveAddress = false;
  // A pass of its own for the names: FN and N may stand in any order, and nameFrom needs both. The
  // first non-empty one of each counts.
  for (const ContentLine& line : lines) {
    if (line.name == "FN" && fn.empty()) fn = unescapeText(line.value);
    if (line.name == "N" && n.empty()) n = line.value;
  }
  card.displayName = nameFrom(fn, n);
  b.put(R::kName, "Name", card.displayName);
  for (const ContentLine& line : lines) {
    if (line.name == "BDAY") {
      takeBirthday(b, line);
    } else if (line.name == "ADR") {
      takeAddress(b, line, haveAddress);
    } else if (line.name == "TEL") {
      takeTelephone(b, line);
    } else if (line.name == "X-BTX") {
      b.putFirst(R::kBtx, "BTX", unescapeText(line.value));
    } else if (line.name == "CATEGORIES") {
      takeCategories(b, line);
    } else if (line.name == "NOTE") {
      // A second NOTE goes on a line of its own below the first.
      std::string note = card.record.getUtf8(R::kNote);
      // The whole note is written again through put. CR LF pairs already in it do not double,
      // since put skips the CR and makes a new CR LF from the LF.
      if (!note.empty()) note += '\n';
      note += unescapeText(line.value);
      b.put(R::kNote, "Notiz", note);
    } else {
      bool quiet = false;
      for (const std::string_view q : kQuietProperties) quiet = quiet || line.name == q;
      bool data = false;
      for (const std::string_view d : kDataProperties) data = data || line.name == d;
      if (data)
        b.note(line.name + " nicht übernommen.");
      else if (!quiet)
        b.note(line.name + " „" + shown(unescapeText(line.value)) + "“ nicht übernommen.");
    }
  }
  // Checks the name as stored, not displayName: a name made up only of characters that put leaves
  // out is empty here.
  const std::string name = card.record.name();
  if (name.empty()) {
    card.usable = false;
    b.note("Karte ohne Namen, nicht übernommen.");
  } else if (name.front() == AddressRecord::kCategoryMarker) {
    card.usable = false;
    b.note("Ein Name darf nicht mit „?“ beginnen, nicht übernommen.");
  }
  return card;
}

// Accepts both ENCODING=QUOTED-PRINTABLE and the bare parameter. Parameter names arrive in upper
// case, but values keep their spelling, hence the two comparisons.
bool isQuotedPrintable(const ContentLine& line) {
  const Parameter* encoding = line.parameter("ENCODING");
  if (encoding)
    for (const std::string& v : encoding->values)
      if (v == "QUOTED-PRINTABLE" || v == "quoted-printable") return true;
  return line.parameter("QUOTED-PRINTABLE") != nullptr;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// vCard 2.1's quoted-printable values: "=XX" is a byte, in the CHARSET the
// line names (Windows-1252 when it names another or none).
std::string decodeQuotedPrintable(const ContentLine& line) {
  std::string bytes;
  const std::string& v = line.value;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // An "=" without two hex digits after it is kept as text. "=FC" gives 15 * 16 + 12 = 252,
    // which is "ü" in Windows-1252.
    if (v[i] == '=' && i + 2 < v.size() && hexValue(v[i + 1]) >= 0 && hexValue(v[i + 2]) >= 0) {
      bytes += static_cast<char>(hexValue(v[i + 1]) * 16 + hexValue(v[i + 2]));
      i += 2;
    } else {
      bytes += v[i];
    }
  }
  const Parameter* charset = line.parameter("CHARSET");
  const bool utf8 =
      charset && !charset->values.empty() && (charset->values[0] == "UTF-8" || charset->values[0] == "utf-8");
  // The named charset must also fit the bytes: "=C3=BC" marked UTF-8 stays "ü", while bytes that
  // are not UTF-8 are read as Windows-1252 despite the mark.
  return utf8 && codec::decodeUtf8(bytes) ? bytes : codec::cp1252ToUtf8(bytes);
}

}  // namespace

CardFile readCardFile(std::string_view bytes) {
  CardFile out;
  std::vector<ImportedCard>& cards = out.cards;
  const FileLines file = readFileLines(bytes);
  if (file.badUtf16) {
    out.fileNotes.emplace_back("Die Datei ist als UTF-16 gekennzeichnet, lässt sich so aber nicht lesen.");
    return out;
  }
  std::vector<ContentLine> lines;
  bool inCard = false;
  // A card that ends without END:VCARD is taken as far as it goes, and said.
  const auto unterminated = [&](const char* why) {
    cards.push_back(buildCard(lines));
    cards.back().notes.emplace_back(std::string("Karte ohne END:VCARD ") + why +
                                    ", übernommen, soweit sie reicht.");
  };
  const std::vector<std::string>& raws = file.lines;
  for (std::size_t r = 0; r < raws.size(); ++r) {
    ContentLine line;
    // A line without a colon or a name is skipped without a note.
    if (!parseContentLine(raws[r], line)) continue;
    if (isQuotedPrintable(line)) {
      // A quoted-printable line ending in "=" goes on in the next line.
      while (!line.value.empty() && line.value.back() == '=' && r + 1 < raws.size()) {
        line.value.pop_back();
        line.value += raws[++r];
      }
      line.value = decodeQuotedPrintable(line);
    }
    if (line.name == "BEGIN" && line.value.size() == 5 &&
        (line.value == "VCARD" || line.value == "vcard" || line.value == "VCard")) {
      if (inCard) unterminated("vor der nächsten Karte");
      inCard = true;
      // Lines of a finished card stay in the list until here; without this they would turn up in
      // the next card.
      lines.clear();
    } else if (line.name == "END" && inCard) {
      cards.push_back(buildCard(lines));
      inCard = false;
    } else if (inCard) {
      lines.push_back(std::move(line));
    }
  }
  if (inCard) unterminated("am Ende der Datei");
  if (cards.empty()) out.fileNotes.emplace_back("Die Datei enthält keine vCard (BEGIN:VCARD fehlt).");
  // A file without any card gets only the note above.
  if (file.readAsWindows1252 && !cards.empty())
    out.fileNotes.emplace_back("Die Datei ist kein gültiges UTF-8 und wurde als Windows-1252 gelesen.");
  return out;
}

std::vector<ImportedCard> readCards(std::string_view bytes) { return readCardFile(bytes).cards; }

}  // namespace orbilo::addresses::vcard
