/*
 * Supplies the wording of an import report: fixed sentences are string_view constants, and
 * sentences that carry a count, a date or a name are built by small functions that return a new
 * string. Nothing here keeps state or decides anything; the caller picks the reason and passes
 * dates and times already formatted as text. IcsImportReport::body() joins an event's reasons with
 * "; " on a single line, so a reason must not contain a line break. Limits named in the sentences
 * are plain text and must be kept in step by hand with the code that applies them.
 */
#pragma once
// The reasons an import report gives for an event, in one place: what was
// changed on the way into the file (the event is "angepasst") or why the
// event or a part of it stayed out ("übersprungen"). German, UTF-8.

#include <cstdio>
#include <string>
#include <string_view>

namespace orbilo::appointments::ical::reason {

// What the file as a whole lacks: said once, before any event.
inline constexpr std::string_view kFileWithoutDivision =
    "Die Termindatei hat noch keine Zeiteinteilung. Legen Sie zuerst eine an (Termine → Zeiteinteilung).";
inline constexpr std::string_view kFileWithoutObjects =
    "Die Termindatei hat noch keine Terminobjekte. Legen Sie mindestens eines an (Termine → "
    "Terminobjekte).";

// Components that are no events, or stand where no event belongs.
inline std::string notAnEvent(const std::string& component) {
  // The comparison is exact and case-sensitive: a name spelled "vtodo" falls through to the
  // general sentence at the end, which quotes it as given.
  if (component == "VTODO") return "Aufgabe (VTODO): Aufgaben übernimmt der Terminplaner nicht";
  if (component == "VJOURNAL") return "Journaleintrag (VJOURNAL): wird nicht übernommen";
  if (component == "VFREEBUSY") return "Frei/Belegt-Angabe (VFREEBUSY): wird nicht übernommen";
  return "Bestandteil " + component + " ist kein Termin: nicht übernommen";
}
inline constexpr std::string_view kOutsideCalendar =
    "steht außerhalb von BEGIN:VCALENDAR … END:VCALENDAR: nicht übernommen";

// The event as a whole.
inline constexpr std::string_view kNoStart = "Das Ereignis hat keinen Beginn (DTSTART).";
inline constexpr std::string_view kCancelled = "abgesagt (STATUS:CANCELLED)";
inline constexpr std::string_view kEndBeforeStart = "Ende (DTEND) liegt vor dem Beginn: nicht übernommen";
// Like unreadableRule(), this says that nothing was taken over, whereas unreadableProperty() says
// that just the one property was left out. The value is inserted verbatim and at full length.
inline std::string impossibleValue(const std::string& value) {
  return "Datum oder Uhrzeit unlesbar oder unmöglich (" + value + "): nicht übernommen";
}
inline std::string unreadableRule(const std::string& value) {
  return "Wiederholungsregel unlesbar (" + value + "): nicht übernommen";
}
inline std::string unreadableProperty(const std::string& name) {
  return "Angabe " + name + " unlesbar: weggelassen";
}
// Covers a repeat within the imported file; kAlreadyThere is the counterpart for an entry the
// appointment file already holds.
inline constexpr std::string_view kSameAsEarlier =
    "gleicht einem Ereignis weiter oben in dieser Datei: nicht doppelt übernommen";
inline constexpr std::string_view kNoText = "ohne Text (SUMMARY und DESCRIPTION leer)";
inline constexpr std::string_view kNoUtf8 = "Der Text ist kein gültiges UTF-8.";
inline constexpr std::string_view kTextCut = "Text auf 109 Zeichen gekürzt";
inline constexpr std::string_view kNoteCut = "Notiz auf 108 Zeichen gekürzt";
inline constexpr std::string_view kBlanked = "Zeilenumbruch oder Tabulator im Text durch Leerzeichen ersetzt";
// Names one character, the first. %04X pads to four hex digits, so U+0007 prints as "U+0007"; the
// buffer has room for seven digits and the terminator, and the highest Unicode code point, 10FFFF,
// needs six. The cast matches the unsigned int that %X expects.
inline std::string controlsDropped(char32_t first) {
  char code[8];
  std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(first));
  return std::string("Steuerzeichen (U+") + code + ") weggelassen";
}
inline std::string unknownZone(const std::string& tzid) {
  return "Zeitzone " + tzid + " unbekannt: die Zeiten gelten als Ortszeit";
}
// Differs from unknownZone() in that a definition of the zone was there but could not be used; the
// consequence told to the user is the same, times read as local time.
inline std::string refusedZone(const std::string& tzid) {
  return "Zeitzone " + tzid +
         " unbrauchbar (ihre VTIMEZONE wechselt nicht jährlich oder zu oft): die Zeiten gelten als Ortszeit";
}
inline std::string severalObjects(const std::string& taken) {
  return "mehrere Terminobjekte genannt: nur " + taken;
}
inline std::string noObject(const std::string& taken) { return "kein Terminobjekt in CATEGORIES: " + taken; }

// Days and slots.
inline constexpr std::string_view kNoDivision = "Die Termindatei hat keine Zeiteinteilung.";
inline constexpr std::string_view kTooLong = "länger als ein Jahr: nicht übernommen";
inline constexpr std::string_view kOutsideYears = "Datum außerhalb der Jahre 1900 bis 2100";
// Refers to the period chosen for this import, while kOutsideYears states a fixed limit of the
// calendar.
inline constexpr std::string_view kOutsideRange = "außerhalb des gewählten Zeitraums";
inline constexpr std::string_view kClipped = "außerhalb der Zeiteinteilung liegender Teil weggelassen";
inline constexpr std::string_view kRounded = "auf die Zeitabschnitte gerundet";
inline std::string outsideDivision(const std::string& first, const std::string& end) {
  return "liegt außerhalb der Zeiteinteilung (" + first + " bis " + end + ")";
}
// The noun is always plural, so this suits two days or more: 3 gives "ganztägig über 3 Tage: ein
// Thema je Tag".
inline std::string topicPerDay(long long days) {
  return "ganztägig über " + std::to_string(days) + " Tage: ein Thema je Tag";
}

// Rules.
inline constexpr std::string_view kExpanded = "Wiederholung als einzelne Termine übernommen";
inline constexpr std::string_view kRuleParts =
    "Wiederholungsregel mit Einschränkungen, die ein fester Termin nicht kennt; als einzelne Termine "
    "übernommen";
inline constexpr std::string_view kWeekStart =
    "Wochen beginnen nicht am Montag (WKST); als einzelne Termine übernommen";
// A fixed appointment takes the slots of one day, so a series running from 22:00 to 02:00 does not
// fit into one.
inline constexpr std::string_view kOverMidnight = "Termin über Mitternacht; als einzelne Termine übernommen";
inline constexpr std::string_view kAllDaySeveral =
    "ganztägig über mehrere Tage; als einzelne Termine übernommen";
// For example, a weekly 9:00 in New York is 15:00 in Berlin for most of the year, but 14:00 in the
// March weeks when the USA is already on summer time and Germany is not. One fixed time cannot
// express that.
inline constexpr std::string_view kZoneShift =
    "die Uhrzeit in Europe/Berlin wechselt im Lauf der Serie (andere Zeitzone); als einzelne Termine "
    "übernommen";
inline constexpr std::string_view kSeveralRules =
    "mehrere Wiederholungsregeln (RRULE); als einzelne Termine übernommen";
inline constexpr std::string_view kExceptionRule = "Ausnahmeregel (EXRULE): ihre Termine ausgelassen";
inline std::string fineRuleCut(int steps) {
  return "Wiederholung im Stunden-, Minuten- oder Sekundentakt: nur die ersten " + std::to_string(steps) +
         " Schritte gelesen";
}
inline constexpr std::string_view kNoOccurrence = "die Wiederholungsregel ergibt keinen Termin";
inline constexpr std::string_view kManyOccurrences =
    "mehr als 1000 Wiederholungen: nur die ersten 1000 übernommen";
// This limit is lower than the one in kTextCut: a text of 105 characters is within 109 but over
// 98.
inline constexpr std::string_view kFixedTextCut = "Text eines festen Termins auf 98 Zeichen gekürzt";
inline constexpr std::string_view kFixedNote = "Notiz nicht übernommen (ein fester Termin hat keine)";
inline std::string weeksApart(int weeks) {
  return "wöchentliche Wiederholung alle " + std::to_string(weeks) +
         " Wochen: ein fester Termin wiederholt sich höchstens alle 4 Wochen; als einzelne Termine "
         "übernommen";
}
inline std::string endless(const std::string& lastDate) {
  return "Wiederholung ohne Ende: bis " + lastDate + " übernommen";
}
// The singular is used for exactly 1; 0 and 3 give "0 Termine angelegt" and "3 Termine angelegt".
inline std::string created(int n) {
  return std::to_string(n) + (n == 1 ? " Termin" : " Termine") + " angelegt";
}
inline std::string outsideRangeCount(int n) {
  return std::to_string(n) + " außerhalb des gewählten Zeitraums";
}
// Lumps two causes into one number, so the user cannot tell from this sentence how many were
// occupied and how many lay outside the division.
inline std::string refusedCount(int n) {
  return std::to_string(n) + " nicht übernommen (belegt oder außerhalb der Zeiteinteilung)";
}

// A series and its changed occurrences (RECURRENCE-ID); `series` is the
// series' event as the report names it, `when` the occurrence replaced.
inline constexpr std::string_view kSeriesWithChanges =
    "Serie mit einzeln geänderten Terminen (RECURRENCE-ID); als einzelne Termine übernommen";
inline std::string changedCount(int n) {
  return std::to_string(n) + (n == 1 ? " Termin einzeln geändert" : " Termine einzeln geändert");
}
inline std::string cancelledCount(int n) { return std::to_string(n) + " abgesagt"; }
// Takes the same two strings in the same order as cancelledOccurrence(); swapping them still
// compiles and merely garbles the sentence. Here `when` is the date given up ("statt"), there the
// date that is dropped ("am").
inline std::string changedOccurrence(const std::string& series, const std::string& when) {
  return "geänderter Termin der Serie " + series + " (statt " + when + ")";
}
inline std::string cancelledOccurrence(const std::string& series, const std::string& when) {
  return "abgesagter Termin der Serie " + series + " am " + when + ": entfällt";
}
inline constexpr std::string_view kAndLater =
    "gilt auch für alle späteren Termine der Serie (RANGE=THISANDFUTURE)";
inline constexpr std::string_view kSeriesCancelled = "die ganze Serie ist abgesagt (STATUS:CANCELLED)";
// Without its series the changed occurrence has nothing to replace, so the sentence reports it as
// a single appointment of its own.
inline constexpr std::string_view kSeriesMissing =
    "geänderter Termin einer Serie, die in der Datei fehlt oder nicht übernommen wurde (RECURRENCE-ID); "
    "als einzelner Termin übernommen";

// Alarms.
inline constexpr std::string_view kFirstAlarmOnly = "nur der erste Alarm übernommen";
inline constexpr std::string_view kAlarmWithoutTrigger = "Alarm ohne Auslöser (TRIGGER): nicht übernommen";
inline constexpr std::string_view kAlarmAfterStart = "Alarm nach dem Beginn: nicht übernommen";
inline constexpr std::string_view kAlarmTooEarly = "Alarm mehr als 7 Tage vorher: nicht übernommen";
inline std::string alarmInterval(int minutes) {
  return "Alarmabstand auf " + std::to_string(minutes) + " Minuten begrenzt";
}
// Tells the user of a difference in behaviour: an alarm meant to sound once will repeat until the
// appointment. With 10 it reads "wird alle 10 Minuten bis zum Termin wiederholt".
inline std::string alarmRepeated(int minutes) {
  return "Alarm ohne Wiederholung: wird alle " + std::to_string(minutes) +
         " Minuten bis zum Termin wiederholt";
}

// Slots the file holds already; `where` names the slot, `text` is quoted.
inline constexpr std::string_view kAlreadyThere = "schon vorhanden";
// The slot was claimed by another event of the same import, so no stored text is quoted, unlike in
// occupied() and overwritten().
inline std::string takenInImport(const std::string& where) {
  return "belegt durch ein anderes Ereignis dieser Datei: " + where;
}
// The stored entry wins and stays; overwritten() is the opposite case, where `text` is the entry
// that gave way. No quotation marks are added here, so `text` must bring its own.
inline std::string occupied(const std::string& where, const std::string& text) {
  return "belegt: " + where + " " + text + " bleibt";
}
inline std::string overwritten(const std::string& where, const std::string& text) {
  return "überschrieben: " + where + " " + text;
}

}  // namespace orbilo::appointments::ical::reason
