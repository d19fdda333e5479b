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

// One line: tabs and line ends become blanks; a note keeps its lines, CRLF
// as LF.
std::string shaped(std::string utf8, bool oneLine) {
  if (oneLine) {
    std::replace_if(
        utf8.begin(), utf8.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
    return utf8;
  }
  std::string joined;
  for (std::size_t i = 0; i < utf8.size(); ++i)
    if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) joined += utf8[i];
  return joined;
}

// The text as the record field takes it, cut to `limit` bytes of
// Windows-1252; nothing when a character does not fit (the reason set).
std::optional<std::string> cp1252Text(const std::string& utf8, std::size_t limit, bool oneLine,
                                      std::string& reason, bool& cut) {
  const std::string text = shaped(utf8, oneLine);
  if (const auto bad = codec::firstNonCp1252(text)) {
    reason = unsupportedCharacterText(*bad);
    return std::nullopt;
  }
  auto bytes = codec::utf8ToCp1252(text);
  if (!bytes) {
    reason = reason::kNoUtf8;
    return std::nullopt;
  }
  // A 0 byte would end the stored text early.
  bytes->erase(std::remove(bytes->begin(), bytes->end(), '\0'), bytes->end());
  cut = bytes->size() > limit;
  if (cut) bytes->resize(limit);
  return bytes;
}

int priorityOf(int icalPriority) {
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
      if ((it != names.end() && !it->second.empty() && it->second == value) || objectCodeText(o) == value)
        named.insert(o);
    }
  return named;
}

void objectOf(const IcsEvent& e, const ObjectNames& names, const IcsImportRequest& request, EventFacts& f) {
  if (request.object != 0) {
    f.object = request.object;
    return;
  }
  f.object = request.defaultObject != 0 ? request.defaultObject : kFirstObject;
  const std::set<int> named = namedObjects(e, names);
  if (named.size() == std::size_t{kLastObject - kFirstObject + 1}) {
    f.allObjects = true;
    f.object = kFirstObject;
  } else if (!named.empty()) {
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

// Times and what rules the event out before its texts are looked at.
bool timesOf(const IcsEvent& e, EventFacts& f, ImportLine& line) {
  line.event = quoted(e.summary.empty() ? e.description.substr(0, 40) : e.summary);
  if (e.notes.noStart) {
    line.reasons.emplace_back(reason::kNoStart);
    return false;
  }
  f.allDay = e.allDay;
  if (!e.notes.unknownZone.empty()) f.notes.push_back(reason::unknownZone(e.notes.unknownZone));
  f.start = e.start;
  f.end = e.end;
  line.event +=
      " " + calendarDayOf(f.start.day).dateText() +
      (f.allDay ? std::string(" ganztägig")
                : " " + calendar::clockText(f.start.minute) + "\u2013" + calendar::clockText(f.end.minute));
  f.label = line.event;
  if (e.notes.isOverride) {
    line.reasons.emplace_back(reason::kOverride);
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
  const auto text = cp1252Text(e.summary, kTextLimit, true, reason, cut);
  if (!text) {
    line.reasons.push_back(reason);
    return false;
  }
  if (cut) f.notes.emplace_back(reason::kTextCut);
  f.summary = *text;
  const auto note = cp1252Text(e.description, kNoteLimit, false, reason, cut);
  if (!note) {
    line.reasons.push_back(reason);
    return false;
  }
  if (cut) f.notes.emplace_back(reason::kNoteCut);
  f.note = *note;
  if (f.summary.empty() && f.note.empty()) {
    line.reasons.emplace_back(reason::kNoText);
    return false;
  }
  return true;
}

}  // namespace

bool factsOf(const IcsEvent& e, const ObjectNames& names, const IcsImportRequest& request, EventFacts& f,
             ImportLine& line) {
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
