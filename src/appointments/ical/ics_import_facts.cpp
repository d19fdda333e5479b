/*
 * Reads one calendar event into the values an appointment record can take, and refuses it with a
 * reason when that fails. factsOf runs the steps in a fixed order: times and exclusions, then the
 * texts, then priority, object and alarm, stopping at the first refusal. A refusal goes to the
 * reasons of the report line, while a mere change is collected in f.notes, which the planner
 * copies to the line once the event is accepted. Summary, description and UID pass through shaped
 * before they are stored or shown.
 */
#include "appointments/ical/ics_import_facts.h"

#include <algorithm>
#include <set>

#include "appointments/ical/ics_import_reasons.h"
#include "calendar/clock_text.h"
#include "platform/codec/codec.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments::ical {
namespace {

constexpr int kMinInterval = 5, kMaxInterval = 360;

// A text as the record takes it, and what that changed.
struct Shaped {
  std::string text;
  bool blanked = false;             // a tab or line break became a blank
  std::optional<char32_t> dropped;  // the first control character left out
};

// One line: tabs and line ends become blanks; a note keeps its lines (CRLF
// as LF) and its tabs. Every other control character is left out: stored,
// it would reach the terminal of whoever lists the day.
Shaped shaped(const std::string& utf8, bool oneLine) {
  Shaped out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // U+0080 to U+009F are control characters too; UTF-8 writes them as C2 followed by the code
    // itself, so C2 85 is U+0085. The bound on i keeps a C2 at the very end from reading past the
    // text.
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    // Only a CR directly before an LF goes unreported. A lone CR in a note falls through to the
    // control branch and counts as dropped; in one-line text a CRLF gives two blanks.
    if (!oneLine && c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    if (oneLine && (c == '\r' || c == '\n' || c == '\t')) {
      out.text += ' ';
      out.blanked = true;
    } else if (!oneLine && (c == '\n' || c == '\t')) {
      out.text += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c1) {
      if (!out.dropped) out.dropped = c1 ? static_cast<unsigned char>(utf8[i + 1]) : c;
      // The second byte belongs to the same character; left in, it would be a stray continuation
      // byte and spoil the UTF-8.
      if (c1) ++i;
    } else {
      out.text += static_cast<char>(c);
    }
  }
  return out;
}

// The text as the record field takes it, cut to `limit` bytes of
// Windows-1252; nothing when a character does not fit (the reason set).
// What had to change on the way is added to `notes`.
std::optional<std::string> cp1252Text(const std::string& utf8, std::size_t limit, bool oneLine,
                                      std::string& reason, bool& cut, std::vector<std::string>& notes) {
  // Shaping comes before the character check, so a control character is left out and reported
  // instead of deciding whether the whole text fits.
  const Shaped text = shaped(utf8, oneLine);
  if (const auto bad = codec::firstNonCp1252(text.text)) {
    reason = unsupportedCharacterText(*bad);
    return std::nullopt;
  }
  auto bytes = codec::utf8ToCp1252(text.text);
  if (!bytes) {
    reason = reason::kNoUtf8;
    return std::nullopt;
  }
  // Reported only after the conversion succeeded: a refused text gives its reason alone.
  if (text.blanked) addOnce(notes, reason::kBlanked);
  if (text.dropped) addOnce(notes, reason::controlsDropped(*text.dropped));
  cut = bytes->size() > limit;
  // Windows-1252 has one byte per character, so cutting at a byte count cannot split one. In UTF-8
  // it could.
  if (cut) bytes->resize(limit);
  return bytes;
}

int priorityOf(int icalPriority) {
  // 0 (undefined in iCalendar), 6 to 9 and values out of range all end as normal.
  if (icalPriority == 1) return kPriorityVeryImportant;
  if (icalPriority == 2 || icalPriority == 3) return kPriorityMoreImportant;
  if (icalPriority == 4 || icalPriority == 5) return kPriorityImportant;
  return kPriorityNormal;
}

std::string objectLabel(const ObjectNames& names, int o) {
  const auto it = names.find(o);
  return it != names.end() && !it->second.empty() ? quoted(it->second) : objectCodeText(o);
}

// The objects the CATEGORIES values name, by name or by code.
std::set<int> namedObjects(const IcsEvent& e, const ObjectNames& names) {
  std::set<int> named;
  for (const std::string& value : e.categories)
    for (int o = kFirstObject; o <= kLastObject; ++o) {
      const auto it = names.find(o);
      // An object without a name is found by its code only; the empty check keeps an empty
      // category value from matching it.
      if ((it != names.end() && !it->second.empty() && it->second == value) || objectCodeText(o) == value)
        named.insert(o);
    }
  return named;
}

void objectOf(const IcsEvent& e, const ObjectNames& names, const IcsImportRequest& request, EventFacts& f) {
  // An object asked for in the request wins outright: the categories are not even looked at, so no
  // note about them appears.
  if (request.object != 0) {
    f.object = request.object;
    return;
  }
  // The fallback is the requested default, else the lowest object that has a name (the map is
  // ordered by code), else the first object.
  f.object = request.defaultObject != 0 ? request.defaultObject
                                        : (names.empty() ? kFirstObject : names.begin()->first);
  const std::set<int> named = namedObjects(e, names);
  // Naming every object means all of them. Fixed appointments have a code for that; dated records
  // use f.object, hence the first object here.
  if (named.size() == std::size_t{kLastObject - kFirstObject + 1}) {
    f.allObjects = true;
    f.object = kFirstObject;
  } else if (!named.empty()) {
    // The set is ordered, so the lowest code wins whatever the order in the file: categories
    // naming objects 3 and 2 give 2, with a note.
    f.object = *named.begin();
    if (named.size() > 1) f.notes.push_back(reason::severalObjects(objectLabel(names, f.object)));
  } else if (!e.categories.empty()) {
    f.notes.push_back(reason::noObject(objectLabel(names, f.object)));
  }
}

void alarmOf(const IcsEvent& e, EventFacts& f) {
  if (e.notes.moreAlarms) f.notes.emplace_back(reason::kFirstAlarmOnly);
  if (e.notes.alarmWithoutTrigger) f.notes.emplace_back(reason::kAlarmWithoutTrigger);
  if (!e.alarm) return;
  AlarmSpec spec;
  spec.before = e.alarm->minutesBefore;
  const int every = e.alarm->intervalMinutes;
  if (e.alarm->repeat > 0 && every > 0) {
    // An interval of 1 minute becomes 5 and one of 600 becomes 360; both set adjustedInterval, so
    // the planner reports the change.
    spec.interval = std::clamp(every, kMinInterval, kMaxInterval);
    spec.adjustedInterval = spec.interval != every;
  } else {
    // One announcement only: the planner repeats every alarm; a short
    // warning every 5 minutes, a longer one every hour.
    spec.interval = spec.before <= 60 ? kMinInterval : 60;
    spec.repeatless = true;
  }
  f.alarm = spec;
}

// What rules the component out before its times are looked at.
bool readable(const IcsEvent& e, ImportLine& line) {
  // The first test that hits decides the one reason given. line.event is filled before any of them
  // returns, so a refused component still has a name in the report.
  if (e.kind != IcsKind::Event) {
    line.event = e.componentName + " " + eventName(e);
    line.reasons.push_back(reason::notAnEvent(e.componentName));
    return false;
  }
  line.event = eventName(e);
  if (e.outsideCalendar) {
    line.reasons.emplace_back(reason::kOutsideCalendar);
    return false;
  }
  if (!e.notes.badValue.empty()) {
    line.reasons.push_back(reason::impossibleValue(e.notes.badValue));
    return false;
  }
  if (e.notes.noStart) {
    line.reasons.emplace_back(reason::kNoStart);
    return false;
  }
  if (e.notes.endBeforeStart) {
    line.reasons.emplace_back(reason::kEndBeforeStart);
    return false;
  }
  return true;
}

// Times and what rules the event out before its texts are looked at.
bool timesOf(const IcsEvent& e, EventFacts& f, ImportLine& line) {
  if (!readable(e, line)) return false;
  f.allDay = e.allDay;
  if (!e.notes.unknownZone.empty()) f.notes.push_back(reason::unknownZone(e.notes.unknownZone));
  if (!e.notes.refusedZone.empty()) f.notes.push_back(reason::refusedZone(e.notes.refusedZone));
  for (const std::string& name : e.notes.unreadable) f.notes.push_back(reason::unreadableProperty(name));
  if (e.notes.exceptionRules) f.notes.emplace_back(reason::kExceptionRule);
  f.start = e.start;
  f.end = e.end;
  // The day and time join the name before the last two checks, so an event refused for its rule or
  // as cancelled is still reported with its date.
  line.event +=
      " " + calendarDayOf(f.start.day).dateText() +
      (f.allDay ? std::string(" ganztägig")
                : " " + calendar::clockText(f.start.minute) + "\u2013" + calendar::clockText(f.end.minute));
  f.label = line.event;
  if (!e.notes.unreadableRule.empty()) {
    line.reasons.push_back(reason::unreadableRule(e.notes.unreadableRule));
    return false;
  }
  if (e.notes.cancelled) {
    line.reasons.emplace_back(reason::kCancelled);
    return false;
  }
  return true;
}

bool textsOf(const IcsEvent& e, EventFacts& f, ImportLine& line) {
  std::string reason;
  bool cut = false;
  const auto text = cp1252Text(e.summary, kTextLimit, true, reason, cut, f.notes);
  if (!text) {
    line.reasons.push_back(reason);
    return false;
  }
  if (cut) f.notes.emplace_back(reason::kTextCut);
  f.summary = *text;
  const auto note = cp1252Text(e.description, kNoteLimit, false, reason, cut, f.notes);
  if (!note) {
    line.reasons.push_back(reason);
    return false;
  }
  if (cut) f.notes.emplace_back(reason::kNoteCut);
  f.note = *note;
  // One of the two texts is enough; with neither there would be no record to write.
  if (f.summary.empty() && f.note.empty()) {
    line.reasons.emplace_back(reason::kNoText);
    return false;
  }
  return true;
}

}  // namespace

std::string eventName(const IcsEvent& e) {
  constexpr std::size_t kShownOfNote = 40;  // characters
  const auto visible = [](const std::string& text) {
    // Line breaks become blanks first, so a title spread over lines stays on one report line. A
    // text of nothing but blanks comes back empty and lets the next choice take over.
    std::string s = codec::printableUtf8(shaped(text, true).text, false);
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
  };
  if (const std::string summary = visible(e.summary); !summary.empty()) return quoted(summary);
  if (const std::string note = visible(e.description); !note.empty()) {
    const auto chars = codec::decodeUtf8(note);  // always valid after printableUtf8
    if (!chars || chars->size() <= kShownOfNote) return quoted(note);
    // Counted in characters, not bytes, so no umlaut is split: a note of 55 characters shows its
    // first 40 and an ellipsis.
    return quoted(codec::encodeUtf8(chars->substr(0, kShownOfNote)) + "\u2026");
  }
  std::string name = "Ereignis ohne Titel";
  if (e.line > 0) name += " ab Zeile " + std::to_string(e.line);
  if (const std::string uid = visible(e.uid); !uid.empty()) name += " (UID " + uid + ")";
  return name;
}

bool factsOf(const IcsEvent& e, const ObjectNames& names, const IcsImportRequest& request, EventFacts& f,
             ImportLine& line) {
  // The order matters: line.event is set by timesOf, and textsOf runs only for an event that is
  // not ruled out already. On false, f is only partly filled and must not be used.
  if (!timesOf(e, f, line) || !textsOf(e, f, line)) return false;
  f.priority = priorityOf(e.priority);
  objectOf(e, names, request, f);
  alarmOf(e, f);
  return true;
}

std::string quoted(const std::string& s) { return "\u201E" + s + "\u201C"; }

void addOnce(std::vector<std::string>& reasons, std::string_view reason) {
  if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.emplace_back(reason);
}

}  // namespace orbilo::appointments::ical
