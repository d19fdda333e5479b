/*
 * Builds demo appointments and addresses in memory, with dates counted from the clock passed in
 * and texts, slots and priorities picked by remainders instead of chance. Appointment records pass
 * through a Book, a map by primary key, which the add functions fill in turn: settings, working
 * days, today and tomorrow, fixed rules. A later record replaces an earlier one with the same key,
 * so that order matters. Addresses come from a table of people, followed by one category record
 * for each distinct matchcode. Both public functions return plain vectors and leave storing them
 * to the caller.
 */
#include "tools/orbilo-demo/demo_content.h"

#include <array>
#include <cassert>
#include <map>
#include <string>
#include <string_view>

#include "calendar/calendar_day.h"
#include "calendar/clock_text.h"
#include "records/appointments/alarm_word.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "tools/orbilo-demo/demo_days.h"

namespace orbilo::demo {

namespace {

using appointments::AlarmWord;
using appointments::AppointmentRecord;
using appointments::FixedRule;

// The position in this array is the object's offset from kFirstObject. kAppointmentTexts and
// kTopics use the same position, so the three must stay in step.
constexpr std::array<std::string_view, 5> kObjectNames = {"Dr. Berger", "Dr. Lang", "Labor", "Seminarraum",
                                                          "Dienstwagen"};

// Per object: what fills its days.
constexpr std::array<std::array<std::string_view, 6>, 5> kAppointmentTexts = {{
    {"Frau Krüger, Kontrolle", "Herr Özdemir, Erstgespräch", "Familie Weiß, Impfung", "Herr Maier, Befund",
     "Frau Schäfer, Nachsorge", "Hausbesuch Bäckerstraße 4"},
    {"Herr Groß, Ultraschall", "Frau Jung, Beratung", "Herr Brandt, Kontrolle", "Frau Vogel, EKG",
     "Telefonsprechstunde", "Herr Fuchs, Rezept"},
    {"Blutabnahmen", "Proben an Labor Süd", "Kalibrierung Analysegerät", "Befunde durchsehen",
     "Bestellung Reagenzien", "Urinproben"},
    {"Fortbildung Hygiene", "Qualitätszirkel", "Azubi-Unterricht", "Pharmareferent", "Besprechung Praxisteam",
     "Rückenschule"},
    {"Fahrt Pflegeheim Linde", "Tanken und Waschen", "Hausbesuche Nord", "Werkstatt: Inspektion",
     "Apotheke abholen", "Hausbesuche Süd"},
}};

constexpr std::array<std::string_view, 5> kTopics = {"Sprechstunde bis 18 Uhr",
                                                     "Urlaubsvertretung Dr. Berger", "Inventur Labor",
                                                     "Raum frei ab 14 Uhr", "Fahrtenbuch führen"};

constexpr std::array<std::string_view, 4> kNotes = {"Unterlagen vom Vorbehandler mitbringen lassen",
                                                    "Nüchtern erscheinen", "Dolmetscher ist bestellt",
                                                    "Rückruf unter 089 1234567"};

// 160 stands here three times, so it comes up for half of the remainders and each other value for
// one in six.
constexpr std::array<int, 6> kPriorities = {160, 160, 161, 160, 162, 163};

// Slots are an hour apart: slot 1 gives (7 + 1) * 60 = 480 minutes, which is 8:00, and slot 9
// gives 960, which is 16:00. Slot 0 is no time of day, so callers use kTopicLabel for it.
std::string slotLabel(int slot) { return calendar::clockText((7 + slot) * 60); }

void setText(AppointmentRecord& rec, std::string_view utf8) {
  // The call stands outside the assert so that the text is still set in a build where asserts are
  // compiled out.
  [[maybe_unused]] const bool ok = rec.setTextUtf8(utf8);
  assert(ok && "demo texts are Windows-1252 and short");
}

class Book {
 public:
  void put(const AppointmentRecord& rec) { records_[rec.primaryKey()] = rec; }

  // Slot 0 means a topic of the day: it gets the topic label instead of a time, and its key is
  // built with priority 0 whatever the caller passed.
  void dated(const DemoDay& d, int object, int slot, int priority, std::string_view text, std::uint32_t alarm,
             bool note) {
    AppointmentRecord rec;
    rec.setDateText(d.sortText);
    rec.setTimeText(slot == 0 ? std::string(appointments::kTopicLabel) : slotLabel(slot));
    setText(rec, text);
    rec.setAlarmWord(alarm);
    if (note) {
      // A note takes the object, weekday and slot of its appointment and a priority 10 higher, so
      // the note to a 160 appointment is keyed with 170.
      appointments::buildNoteKey(rec, object, d.weekday, slot, slot == 0 ? 0 : priority + 10);
    } else {
      appointments::buildAppointmentKey(rec, object, d.weekday, slot, slot == 0 ? 0 : priority);
    }
    put(rec);
  }

  void fixed(const FixedRule& rule, std::string_view text, std::uint32_t alarm) {
    AppointmentRecord rec;
    appointments::buildFixedKey(rec, rule);
    rec.setTimeText(rule.firstSlot == 0 ? std::string(appointments::kTopicLabel) : slotLabel(rule.firstSlot));
    setText(rec, text);
    rec.setAlarmWord(alarm);
    put(rec);
  }

  // The records come out in ascending key order, not in the order they were put in.
  [[nodiscard]] std::vector<AppointmentRecord> records() const {
    std::vector<AppointmentRecord> out;
    for (const auto& [key, rec] : records_) out.push_back(rec);
    return out;
  }

 private:
  std::map<std::string, AppointmentRecord> records_;
};

void addSettings(Book& book) {
  AppointmentRecord rec;
  appointments::makeTimeDivisionRecord(rec, {"1.00", "08.00", "17.00"});
  book.put(rec);
  for (int i = 0; i < 5; ++i) {
    AppointmentRecord name;
    name.setPrimaryKey(appointments::objectNameKey(appointments::kFirstObject + i));
    setText(name, kObjectNames[i]);
    book.put(name);
  }
}

// A working day's appointments: one to three per object, spread over the day.
void addDay(Book& book, const DemoDay& d, int offset) {
  // Shifts the offset so that the first demo day is 0. The remainders below serve as array indexes
  // and must not be negative.
  const int n = offset + kDemoDaysAround;
  for (int o = 0; o < 5; ++o) {
    const int object = appointments::kFirstObject + o;
    const int count = 1 + (n + o) % 3;
    for (int k = 0; k < count; ++k) {
      // The leading 1 keeps the slot within 1 to kDemoSlots, clear of the topic slot 0. For n = 4
      // and o = 1, count is 3, the sums before the remainder are 31, 35 and 39, and the priorities
      // are 163, 160 and 160.
      const int slot = 1 + (n * 7 + o * 3 + k * 4) % kDemoSlots;
      const int priority = kPriorities[(n + k + o) % kPriorities.size()];
      book.dated(d, object, slot, priority, kAppointmentTexts[o][(n + k) % 6], 0, false);
      // Same slot and priority as the appointment just added, so the note belongs to it. n is even
      // here; halving it lets all four notes take turns, where n % 4 would reach only two.
      if (k == 0 && o < 2 && n % 2 == 0) book.dated(d, object, slot, priority, kNotes[(n / 2) % 4], 0, true);
    }
    // Each object gets a topic on every third value of n, the same days on which it has just one
    // appointment.
    if ((n + o) % 3 == 0) book.dated(d, object, 0, 0, kTopics[o], 0, false);
  }
}

// Around "now": a topic with its note, and appointments that ring.
void addToday(Book& book, const calendar::Clock& clock) {
  // The weekday is not checked here, so today and tomorrow get these entries even on a weekend,
  // which addDay never fills.
  const DemoDay today = demoDay(clock, 0);
  const DemoDay tomorrow = demoDay(clock, 1);
  const int b = appointments::kFirstObject;
  book.dated(today, b, 0, 0, "Quartalsabrechnung fertigstellen", 0, false);
  book.dated(today, b, 0, 0, "Abgabe bis Freitag an die KV", 0, true);
  book.dated(today, b, 9, 161, "Rückruf Krankenkasse", AlarmWord::pack(0, 30, 8 * 60).raw(), false);
  book.dated(today, b + 2, 10, 162, "Kühlschrank-Temperatur prüfen", AlarmWord::pack(0, 60, 9 * 60).raw(),
             false);
  book.dated(tomorrow, b + 1, 3, 163, "Vortrag Ärztekammer", AlarmWord::pack(1, 120, 8 * 60).raw(), false);
}

void addFixed(Book& book, const calendar::Clock& clock) {
  // The rules start 30 days back, so they are already running today. One ends after 60 days, the
  // others after 365.
  const std::string from = demoDay(clock, -30).sortText;
  const std::string until = demoDay(clock, 365).sortText;
  const std::string soon = demoDay(clock, 60).sortText;
  // These object numbers are literals and do not follow kFirstObject if that changes.
  book.fixed({851, 0x1F, from, until, 1, 5, 5}, "Mittagspause", 0);
  book.fixed({appointments::kAllObjects, 0x01, from, until, 1, 2, 2}, "Teambesprechung",
             AlarmWord::pack(0, 15, 8 * 60).raw());
  book.fixed({853, 0x0A, from, until, 2, 9, 10}, "Gerätewartung", 0);
  book.fixed({854, 0x04, from, soon, 2, 3, 4}, "Kurs Erste Hilfe", 0);
  book.fixed({855, 0x10, from, until, 4, 1, 1}, "Fahrzeugpflege", 0);
}

struct Person {
  std::string_view name;
  int birthdayOffset;  // days from today; kNoBirthday for none
  int birthYear;       // a leap year, so 29 February stays a date
  std::string_view matchcode;
  std::string_view street;
  std::string_view town;
  std::string_view phone;
};
// Must stay outside the offsets really used in kPeople, since personRecord compares against it to
// leave the birthday out.
constexpr int kNoBirthday = 1000;

// Offsets count from today, so there is a birthday today, two tomorrow and one two days ago
// whenever the demo is built.
constexpr Person kPeople[] = {
    {"Berger, Anna", 0, 1960, "Familie", "Lindenweg 3", "80331 München", "089 443322"},
    {"Zander, Paul", 1, 1976, "Kollegen", "Hauptstraße 12", "85221 Dachau", "08131 5566"},
    {"Hoffmann, Jörg", 1, 1948, "Kunden", "Am Anger 7", "82008 Unterhaching", "089 610010"},
    {"Keller, Sabine", 3, 1988, "Familie", "Rosenstraße 21", "81671 München", "089 402030"},
    {"Schmidt, Otto", 6, 1964, "Kunden", "Bahnhofplatz 1", "85354 Freising", "08161 7788"},
    {"Wagner, Lena", -2, 1984, "Kollegen", "Gartenweg 9", "82110 Germering", "089 8402211"},
    {"Yilmaz, Deniz", kNoBirthday, 0, "Kollegen", "Schulstraße 5", "80995 München", "089 1502030"},
};

void setField(addresses::AddressRecord& rec, store::Field f, std::string_view utf8) {
  [[maybe_unused]] const bool ok = rec.setUtf8(f, utf8);
  assert(ok && "demo texts are Windows-1252 and short");
}

addresses::AddressRecord personRecord(const Person& p, const calendar::Clock& clock) {
  using R = addresses::AddressRecord;
  R rec;
  setField(rec, R::kName, p.name);
  if (p.birthdayOffset != kNoBirthday) {
    const DemoDay d = demoDay(clock, p.birthdayOffset);
    // The demo day's day and month in the birth year, written as it stands
    // even where that year has no 29 February.
    setField(rec, R::kBirthday, calendar::CalendarDay{p.birthYear, d.month, d.day}.dateText());
  }
  setField(rec, R::kMatchcode, p.matchcode);
  setField(rec, R::kStreet, p.street);
  setField(rec, R::kPostcodeTown, p.town);
  setField(rec, R::kPhonePrivate, p.phone);
  setField(rec, R::kNote, "Angelegt vom Demo-Programm.");
  // Called after the fields are set, so that it sees the finished birthday. It also runs for a
  // person without one.
  rec.updateBirthdayKey();
  return rec;
}

}  // namespace

std::vector<AppointmentRecord> demoAppointmentRecords(const calendar::Clock& clock) {
  Book book;
  addSettings(book);
  for (int offset = -kDemoDaysAround; offset <= kDemoDaysAround; ++offset) {
    const DemoDay d = demoDay(clock, offset);
    // Weekends are skipped, but n in addDay still counts them, so the pattern depends on the day's
    // distance from the start, not on the number of working days.
    if (d.weekday < 5) addDay(book, d, offset);
  }
  addToday(book, clock);
  addFixed(book, clock);
  return book.records();
}

std::vector<addresses::AddressRecord> demoAddressRecords(const calendar::Clock& clock) {
  std::vector<addresses::AddressRecord> out;
  // Used as a set: the map drops repeated matchcodes and the bool is never read. Its keys point
  // into kPeople, which outlives it.
  std::map<std::string_view, bool> categories;
  for (const Person& p : kPeople) {
    out.push_back(personRecord(p, clock));
    categories[p.matchcode] = true;
  }
  // Categories follow the people in alphabetical order. Seven people with three different
  // matchcodes make ten records.
  for (const auto& [matchcode, unused] : categories) {
    addresses::AddressRecord category;
    [[maybe_unused]] const bool ok = category.makeCategory(std::string(matchcode));
    assert(ok);
    out.push_back(category);
  }
  return out;
}

}  // namespace orbilo::demo
