/*
 * Carries out the commands of orbilo-termine: runTermine parses the arguments once and hands the
 * parsed line to one handler, which answers with an exit code. A handler opens its stores through
 * a TermineSession, and the helpers work on the AppState that session holds, so nothing taken from
 * the state by reference may outlive it. Results go to out and messages to err. The day, alarm,
 * print and ICS export handlers ask session.readFailed before they report success, so a damaged
 * store is not taken for a short result. kExitNothing covers an invalid date as well as an empty
 * result, while kExitUsage also covers files that cannot be read or written.
 */
#include "tools/orbilo-termine/termine_commands.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "addresses/export/export_writer.h"
#include "addresses/exportchoice/export_memory.h"
#include "addresses/vcard/vcard_writer.h"
#include "alarms/search/alarm_search.h"
#include "alarms/search/catch_up.h"
#include "appointments/dayrows/fill_rows.h"
#include "appointments/ical/ics_export.h"
#include "appointments/ical/ics_import.h"
#include "appointments/ical/ics_read.h"
#include "appointments/sync/sync_run.h"
#include "calendar/clock_text.h"
#include "calendar/date_calc.h"
#include "dialogkit/code_messages.h"
#include "platform/codec/codec.h"
#include "platform/console/input_file.h"
#include "platform/output/output_file.h"
#include "platform/qt/profile.h"
#include "printing/job/pdf_job.h"
#include "printing/layout/print_day.h"
#include "printing/layout/print_source.h"
#include "records/addresses/address_store.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "records/appointments/settings_records.h"
#include "tools/orbilo-termine/termine_session.h"

namespace orbilo::termine {
namespace {

using appointments::kAllObjects;
using appointments::kFirstObject;
using appointments::kLastObject;

// The clock's day as date text, in the same form normalisedDate returns, so the two can stand in
// for each other. The text is copied into a string because c ends with the call.
std::string todayText(const calendar::Clock& clock) {
  const calendar::LocalDateTime now = clock.now();
  calendar::DateCalc c;
  (void)c.compose(now.day, now.month, now.year);  // only its date text is wanted
  return std::string(c.textView());
}

// A date text as the planner takes it (31.04. is 01.05.); nothing when invalid.
std::optional<std::string> normalisedDate(const std::string& text) {
  calendar::DateCalc c;
  if (c.parseNormalised(text) < 0) return std::nullopt;
  return std::string(c.textView());
}

// --von and --bis as sort texts (YYYYMMDD) into fromDay and toDay; an option
// not given leaves its text empty, an open end. False, with the message
// written, when a date is invalid or the span runs backwards.
bool readDaySpan(const CommandLine& line, std::string& fromDay, std::string& toDay, std::ostream& err) {
  // Both options take the same path, and --von is read first, so with two invalid dates the
  // message names --von. Like normalisedDate, this accepts a day past the end of the month and
  // carries it over.
  for (const char* option : {"--von", "--bis"}) {
    const auto given = line.value(option);
    if (!given) continue;
    calendar::DateCalc c;
    if (c.parseNormalised(*given) < 0) {
      err << "orbilo-termine: Datum ungültig: " << *given << "\n";
      return false;
    }
    (std::string_view(option) == "--von" ? fromDay : toDay) = std::string(c.sortTextView());
  }
  // Sort texts have a fixed width with the year first, so comparing the strings compares the days:
  // a text ending in 0131 sorts before one of the same year ending in 0201. Equal days pass as a
  // span of one day. The tests for empty texts are needed because an empty toDay sorts before any
  // date and an open end would look like a backward span.
  if (!fromDay.empty() && !toDay.empty() && toDay < fromDay) {
    const auto text = dialogkit::codeMessageText(dialogkit::kCodeInvalidDateAlt);
    err << "orbilo-termine: " << text << " (--bis liegt vor --von)\n";
    return false;
  }
  return true;
}

// Borrows the printout's own lookup, so an object is called the same here as on paper. The
// PrintSource gets 0 in place of an address store because only the name is asked of it. The result
// can be empty; callers have to provide for that.
std::string objectName(shell::AppState& state, int object) {
  printing::PrintSource source(state.access, state.appointmentStore, 0, state.slotLabels);
  return source.objectName(object);
}

// "851".."855" or an object's name (in any letter case); 0 when neither.
int objectOf(shell::AppState& state, const std::string& given) {
  // Objects are tried in rising order, each by number, code and then name, so when two objects
  // share a name the lower one is found. Callers test the result for 0 before using it.
  for (int o = kFirstObject; o <= kLastObject; ++o) {
    if (given == std::to_string(o) || given == appointments::objectCodeText(o)) return o;
    // Unnamed objects are passed over, or an empty --objekt would match the first of them.
    const QString name = QString::fromStdString(objectName(state, o));
    if (!name.isEmpty() && name.compare(QString::fromStdString(given), Qt::CaseInsensitive) == 0) return o;
  }
  return 0;
}

// Record texts and alarm lines are held in Windows-1252, while the terminal output and
// QString::fromStdString work in UTF-8. Convert exactly once: a text already in UTF-8 would come
// out garbled.
std::string utf8(const std::string& cp1252) { return codec::cp1252ToUtf8(cp1252); }

// What a file holds reaches the terminal only through these: a text with
// an escape sequence could otherwise clear or retitle the user's terminal.
std::string terminalText(std::string_view utf8Text) { return codec::printableUtf8(utf8Text, true); }
// For a value that has to stay within one row of output, such as a label, a row text or an alarm;
// terminalText is used for messages and whole reports.
std::string terminalLine(std::string_view utf8Text) { return codec::printableUtf8(utf8Text, false); }

// Without --adressen the address store is looked for in the folder of the appointment file, under
// its fixed name. The result of openAddresses is not passed on: the caller continues with or
// without an address store. storesOf derives the same path, so the two must change together.
void openAddressesFor(TermineSession& session, const CommandLine& line, const std::string& file,
                      std::ostream& err) {
  std::string base;
  if (const auto given = line.value("--adressen"))
    base = storeBase(*given);
  else
    base = (std::filesystem::path(storeBase(file)).parent_path() / addresses::kAddressStoreName).string();
  session.openAddresses(base, err);
}

// The lines the alarm list would show, in its order.
class CollectingSink final : public alarms::AlarmSink {
 public:
  void clearLines() override { lines_.clear(); }
  // Compares with the bytes as addLine received them. That works because lines_ is kept
  // unconverted; only the copy made by sorted is UTF-8.
  [[nodiscard]] bool hasLine(const std::string& line) const override {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }
  void addLine(const std::string& line) override { lines_.push_back(line); }
  // Nothing is shown while a search runs: the command prints the collected lines itself, after it
  // has asked whether the reading failed.
  void showNow(const std::string&) override {}
  void alarmsBuilt() override {}

  // Conversion comes before sorting because QString::fromStdString expects UTF-8. The comparison
  // goes by character value without regard to case, not by German dictionary order, so a line
  // starting with Ä comes after one starting with Z. Lines that differ only in case keep the order
  // in which they were found, thanks to the stable sort.
  [[nodiscard]] std::vector<std::string> sorted() const {
    std::vector<std::string> out;
    for (const std::string& l : lines_) out.push_back(utf8(l));
    std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
      return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    return out;
  }

 private:
  std::vector<std::string> lines_;
};

// "TT.MM.JJJJ HH.MM" as the moment to judge.
std::optional<calendar::LocalDateTime> momentOf(const std::string& text) {
  calendar::DateCalc c;
  // The length is tested first, so both substr calls stay within the text. Characters 0 to 9 are
  // the date and the clock time starts at 11; the separator at 10 is not examined. Here parse is
  // used, not parseNormalised as for the day options.
  if (text.size() < 16 || c.parse(text.substr(0, 10)) < 0) return std::nullopt;
  // A moment of the day in the label form with both hour digits: 00.00 to 23.59.
  const std::string clock = text.substr(11);
  const auto minutes = calendar::readClockText(clock);
  // Exactly five characters are required, which also rules out anything after the time. minutes is
  // tested before it is dereferenced, and the limit of 24 * 60 = 1440 turns away 24.00, which
  // would otherwise give hour 24.
  if (clock.size() != 5 || clock.front() == ' ' || !minutes || *minutes >= 24 * 60) return std::nullopt;
  // The minutes are split again into hour and minute: 08.30 is read as 510, and 510 / 60 = 8 with
  // remainder 30. Seconds are set to 0.
  return calendar::LocalDateTime{c.year,
                                 c.month,
                                 c.day,
                                 static_cast<std::int16_t>(*minutes / 60),
                                 static_cast<std::int16_t>(*minutes % 60),
                                 0};
}

// The stores a command reads, whose files no -o may name.
std::vector<std::string> storesOf(const CommandLine& line) {
  // Needs the first positional argument, which is the appointment file or, for the address
  // exports, the address file.
  const std::string base = storeBase(line.positional[0]);
  std::vector<std::string> bases{base};
  // The neighbouring address store is listed even when the command does not open it, so that -o
  // cannot replace it by mistake.
  if (const auto given = line.value("--adressen"))
    bases.push_back(storeBase(*given));
  else
    bases.push_back((std::filesystem::path(base).parent_path() / addresses::kAddressStoreName).string());
  return bases;
}

// -o is checked before any file is read: a refused target costs nothing.
bool targetRefused(const CommandLine& line, std::ostream& err) {
  const auto target = line.value("-o");
  // Without -o the result goes to standard output or the handler has already asked for a target,
  // so there is nothing to refuse.
  if (!target) return false;
  const std::string problem = platform::outputPathProblem(*target, storesOf(line));
  if (problem.empty()) return false;
  err << "orbilo-termine: " << *target << " lässt sich nicht schreiben: " << problem << "\n";
  return true;
}

// Written beside the target and renamed, so a failed write leaves the old file.
bool writeReplacing(const CommandLine& line, const std::string& target, const std::string& content,
                    std::ostream& err) {
  // The stores are passed again because this call stands apart from the check in targetRefused,
  // and the target may have changed while the stores were read. An empty reason means success.
  const std::string reason = platform::writeOutputFile(target, content, storesOf(line));
  if (reason.empty()) return true;
  err << "orbilo-termine: " << target << " lässt sich nicht schreiben: " << reason << "\n";
  return false;
}

// --form of export-adressen and the saved choice of the dialog, as the
// dialog's three buttons would write them; nothing (with the message) when
// the custom form is asked for and none was saved.
std::optional<addresses::ExportSettings> exportForm(const CommandLine& line, const platform::Profile& profile,
                                                    std::ostream& err) {
  const std::optional<addresses::ExportSettings> saved = addresses::recallExportChoice(profile);
  // Without --form the saved choice applies. If there is none, form stays empty, matches no branch
  // and ends in the message that asks for word or csv.
  std::string form = line.value("--form").value_or(saved ? "eigen" : "");
  addresses::ExportSettings base = saved.value_or(addresses::ExportSettings{});
  // Set on base before the form is chosen, so that all three forms start from it; for the saved
  // form it replaces the stored character set for this run only.
  if (line.has("--windows-1252")) base.charset = addresses::Charset::Windows1252;
  if (form == "word") return addresses::wordSettings(base);
  if (form == "csv") return addresses::csvHeaderSettings(base);
  // Asking for eigen is not enough: without a saved choice base holds mere defaults, and those
  // must not be written out as the user's own form.
  if (form == "eigen" && saved) return base;
  if (form.empty() || form == "eigen")
    err << "orbilo-termine: Es ist keine eigene Form der Steuerdatei gespeichert (sie entsteht beim Export "
           "im "
           "Planer, Datei \u2192 Adressen Steuerdatei); geben Sie --form word oder --form csv an.\n";
  else
    err << "orbilo-termine: --form erwartet word, csv oder eigen, nicht " << form << ".\n";
  return std::nullopt;
}

}  // namespace

// Prints the planner rows of one day, for one object or for all of them in turn. The day is put
// together in a string stream and reaches out only at the end. An unusable date gives
// kExitNothing, an unknown object kExitUsage.
int runTag(const CommandLine& line, const calendar::Clock& clock, std::ostream& out, std::ostream& err) {
  TermineSession session(clock);
  const std::string& file = line.positional[0];
  if (!session.openAppointments(file, err)) return kExitUsage;
  shell::AppState& state = session.state();
  // Today's text also runs through normalisedDate below, so both sources of the date share one
  // path, and the message can quote what was typed.
  const std::string typed = line.positional.size() > 1 ? line.positional[1] : todayText(clock);
  const auto date = normalisedDate(typed);
  if (!date) {
    err << "orbilo-termine: Datum ungültig: " << typed << "\n";
    return kExitNothing;
  }
  std::vector<int> objects;
  if (const auto given = line.value("--objekt")) {
    const int o = objectOf(state, *given);
    if (!o) {
      err << "orbilo-termine: Terminobjekt \"" << *given << "\" gibt es in " << file << " nicht.\n";
      return kExitUsage;
    }
    objects.push_back(o);
  } else {
    // The tab-separated rows carry label, kind and text but no object, so rows of several objects
    // could not be told apart.
    if (line.has("--tsv")) {
      err << "orbilo-termine: --tsv braucht ein Terminobjekt (--objekt).\n";
      return kExitUsage;
    }
    for (int o = kFirstObject; o <= kLastObject; ++o) objects.push_back(o);
  }
  openAddressesFor(session, line, file, err);
  // Shown only once every object has been read: a day cut short by damage
  // must not pass for the day.
  std::ostringstream day;
  int printed = 0;
  for (const int object : objects) {
    // fillPlannerRows leaves its rows in state.plannerRows and returns how many count. The next
    // object's rows start at index 0 again, so these must be written to day before the loop moves
    // on, and entries from rows upward are not to be read.
    const int rows = appointments::fillPlannerRows(state, object, *date, line.has("--alle-zeiten"));
    if (!line.has("--tsv")) {
      // An object without a name is headed by its code, so each block of the day still says whose
      // it is.
      const std::string name = objectName(state, object);
      day << terminalLine(name.empty() ? appointments::objectCodeText(object) : name) << ", " << *date
          << "\n";
    }
    for (int r = 0; r < rows; ++r) {
      const shell::PlannerRow& row = state.plannerRows[static_cast<std::size_t>(r)];
      if (line.has("--tsv"))
        day << terminalLine(row.rowLabel) << "\t" << row.rowKind << "\t" << terminalLine(utf8(row.rowText))
            << "\n";
      else
        day << "  " << terminalLine(row.rowLabel) << (row.rowLabel.empty() ? "" : "  ")
            << terminalLine(utf8(row.rowText)) << "\n";
      ++printed;
    }
  }
  if (session.readFailed(err)) return kExitUsage;
  out << day.str();
  // Only rows count. With no rows for any object the headings have been printed, yet the exit code
  // says that nothing was found.
  return printed > 0 ? kExitOk : kExitNothing;
}

// Has three ways to run: --pruefen answers whether something is due, --nachholen lists what fell
// due since an earlier day, and without either the alarms for the given moment are listed. --jetzt
// replaces the clock's time in all three.
int runAlarme(const CommandLine& line, const calendar::Clock& clock, std::ostream& out, std::ostream& err) {
  if (line.has("--pruefen") && line.has("--nachholen")) {
    err << "orbilo-termine: --pruefen und --nachholen schließen einander aus.\n";
    return kExitUsage;
  }
  calendar::LocalDateTime now = clock.now();
  if (const auto given = line.value("--jetzt")) {
    const auto moment = momentOf(*given);
    if (!moment) {
      err << "orbilo-termine: Zeitpunkt ungültig: " << *given << " (TT.MM.JJJJ HH.MM)\n";
      return kExitNothing;
    }
    now = *moment;
  }
  TermineSession session(clock);
  if (!session.openAppointments(line.positional[0], err)) return kExitUsage;
  shell::AppState& state = session.state();
  alarms::AlarmSearchFlags flags;
  alarms::AlarmSearch search(state.access, &state.engine, state.appointmentStore, flags);
  CollectingSink sink;
  if (line.has("--pruefen")) {
    // No sink is passed, since only the yes or no matters. The second search runs only if the
    // first finds nothing due.
    const bool due = search.findDueAlarms(nullptr, alarms::SearchMode::Test, now) == 1 ||
                     search.findDueFixedAlarms(nullptr, alarms::SearchMode::Test, now) == 1;
    if (session.readFailed(err)) return kExitUsage;
    // The answer is in the output and not in the exit code: both 1 and 0 end with kExitOk, so a
    // script can tell "nothing due" from a failure.
    out << (due ? "1" : "0") << "\n";
    return kExitOk;
  }
  if (line.has("--nachholen")) {
    std::string lastRun;
    if (const auto from = line.value("--ab")) {
      lastRun = *from;
    } else {
      // probeRecord is a scratch record shared through the state, so it is cleared before the key
      // goes in; the read then fills the same record. If the index cannot be selected or no record
      // is found, lastRun stays empty and the message below calls it "keiner".
      state.probeRecord.clear();
      state.probeRecord.setPrimaryKey(appointments::kLastRunKey);
      if (state.access.select(state.appointmentStore, appointments::kPrimaryIndex) >= 0 &&
          state.access.recRead(state.appointmentStore, state.probeRecord.data()) == 1)
        lastRun = state.probeRecord.dateText();
    }
    const auto span = alarms::catchUpSpan(lastRun, now);
    if (!span) {
      err << "orbilo-termine: kein gültiger Anfang für das Nachholen ("
          << (lastRun.empty() ? "keiner" : lastRun) << ")\n";
      return kExitNothing;
    }
    alarms::runCatchUp(search, sink, *span, now);
  } else {
    (void)search.findDueFixedAlarms(&sink, alarms::SearchMode::Fill,
                                    now);                              // 0 only while another search runs
    (void)search.findDueAlarms(&sink, alarms::SearchMode::Fill, now);  // likewise
  }
  // Asked before anything is printed, and for both branches above: a search that ran into damage
  // may have collected only part of the alarms.
  if (session.readFailed(err)) return kExitUsage;
  const std::vector<std::string> lines = sink.sorted();
  for (const std::string& l : lines) out << terminalLine(l) << "\n";
  return lines.empty() ? kExitNothing : kExitOk;
}

// Prints a span of days to a PDF. Conflicts between options and a refused target are settled
// before the file is opened; the limit of the fold sheet and the object need the open file. A span
// that runs backwards gives kExitNothing.
int runDrucken(const CommandLine& line, const calendar::Clock& clock, std::ostream& out, std::ostream& err) {
  const auto from = line.value("--von");
  const auto to = line.value("--bis");
  const auto target = line.value("-o");
  if (!from || !to || !target) {
    err << "orbilo-termine: drucken braucht --von, --bis und -o DATEI.pdf\n";
    return kExitUsage;
  }
  if (line.has("--faltblatt") && line.has("--liste")) {
    err << "orbilo-termine: --faltblatt und --liste schließen einander aus.\n";
    return kExitUsage;
  }
  if (targetRefused(line, err)) return kExitUsage;
  TermineSession session(clock);
  const std::string& file = line.positional[0];
  if (!session.openAppointments(file, err)) return kExitUsage;
  shell::AppState& state = session.state();
  printing::PrintRequest r;
  r.layout = line.has("--faltblatt") ? printing::PrintLayout::FoldSheet : printing::PrintLayout::List;
  // Puts every time slot of the file on the page, by index: with slotCount 3 the rows are 0, 1 and
  // 2.
  for (int i = 0; i < state.slotCount; ++i) r.rows.push_back(i);
  if (r.layout == printing::PrintLayout::FoldSheet && state.slotCount > printing::kFoldSheetMaxRows) {
    const auto text = dialogkit::codeMessageText(dialogkit::kCodeSlotCountRange);
    err << "orbilo-termine: " << text << "\n";
    return kExitUsage;
  }
  // Both texts must have passed before printDay is called: its results are dereferenced below
  // without a test of their own.
  const auto first = normalisedDate(*from);
  const auto last = normalisedDate(*to);
  if (!first || !last) {
    err << "orbilo-termine: Datum ungültig: " << (!first ? *from : *to) << "\n";
    return kExitNothing;
  }
  const auto a = printing::printDay(*first, state.weekRule);
  const auto b = printing::printDay(*last, state.weekRule);
  // Compares day numbers, so the form of the date text does not matter. The test is strict: the
  // same day for --von and --bis prints a single day.
  if (b->number < a->number) {
    const auto text = dialogkit::codeMessageText(dialogkit::kCodeInvalidDateAlt);
    err << "orbilo-termine: " << text << " (--bis liegt vor --von)\n";
    return kExitNothing;
  }
  r.from = *first;
  r.to = *last;
  // The later assignment wins: the first object by default, --alle in its place, and --objekt over
  // both, even when --alle is given too.
  r.object = kFirstObject;
  if (line.has("--alle")) r.object = kAllObjects;
  if (const auto given = line.value("--objekt")) {
    r.object = objectOf(state, *given);
    if (!r.object) {
      err << "orbilo-termine: Terminobjekt \"" << *given << "\" gibt es in " << file << " nicht.\n";
      return kExitUsage;
    }
  }
  // Notes and birthdays belong to the list; with --faltblatt these options are dropped without a
  // message.
  r.notes = line.has("--notizen") && r.layout == printing::PrintLayout::List;
  r.birthdays = line.has("--geburtstage") && r.layout == printing::PrintLayout::List;
  r.allTimes = line.has("--alle-zeiten");
  r.fileName = state.fileTitle;
  r.printedOn = todayText(clock);
  // The address store is needed only for birthdays. It has to be opened before the PrintSource is
  // built, which is given state.addressStore.
  if (r.birthdays) openAddressesFor(session, line, file, err);
  printing::PrintSource source(state.access, state.appointmentStore, state.addressStore, state.slotLabels);
  // A read that failed ends the job before the PDF replaces the target:
  // a PDF with pages missing must not pass for the printout.
  const printing::PrintResult result = printing::savePdf(
      r, source, *target, [&state](int) { return state.damageWatch.damagedHandle() == 0; }, storesOf(line));
  // Comes before the test of result.code because damage also stops the job, through the callback;
  // the user should hear of the damaged file and not of a printer error.
  if (session.readFailed(err)) return kExitUsage;
  if (result.code != printing::kPrinted) {
    err << "orbilo-termine: " << printing::printerErrorMessage(result) << "\n";
    return kExitUsage;
  }
  out << *target << ": " << result.pages << (result.pages == 1 ? " Seite\n" : " Seiten\n");
  return kExitOk;
}

// Writes the address file as vCards; here the positional argument names the address store itself,
// not the appointment file.
int runExportVcf(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                 std::ostream& err) {
  if (targetRefused(line, err)) return kExitUsage;
  TermineSession session(clock);
  const std::string base = storeBase(line.positional[0]);
  if (!session.openAddresses(base, err)) {
    err << "orbilo-termine: " << base << ".dt lässt sich nicht als Adressdatei lesen.\n";
    return kExitUsage;
  }
  shell::AppState& state = session.state();
  std::string cards;
  int count = 0;
  // All cards are gathered in memory first, so when reading breaks off, neither standard output
  // nor the target receives a partial address book.
  if (!addresses::vcard::writeAllCards(state.access, state.addressStore, state.currentAddress, cards,
                                       count)) {
    err << "orbilo-termine: " << base << ".dt lässt sich nicht bis zum Ende lesen.\n";
    return kExitUsage;
  }
  const auto target = line.value("-o");
  if (!target) {
    out << cards;
    return count > 0 ? kExitOk : kExitNothing;
  }
  // An address file without entries still replaces the target, with empty content; only the exit
  // code kExitNothing tells that there were none.
  if (!writeReplacing(line, *target, cards, err)) return kExitUsage;
  out << *target << ": " << count << " Adressen\n";
  return count > 0 ? kExitOk : kExitNothing;
}

// Writes the control file for addresses. Unlike the other exports it has no form for standard
// output, so -o is required.
int runExportAdressen(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                      std::ostream& err) {
  const auto target = line.value("-o");
  if (!target) {
    err << "orbilo-termine: export-adressen braucht -o DATEI\n";
    return kExitUsage;
  }
  if (targetRefused(line, err)) return kExitUsage;
  TermineSession session(clock);
  shell::AppState& state = session.state();
  // The session has to exist by now because its state leads to the profile, but the store is not
  // yet open: a wrong --form is reported without reading the address file.
  const auto settings = exportForm(line, state.platform.profile(), err);
  if (!settings) return kExitUsage;
  const std::string base = storeBase(line.positional[0]);
  if (!session.openAddresses(base, err)) {
    err << "orbilo-termine: " << base << ".dt lässt sich nicht als Adressdatei lesen.\n";
    return kExitUsage;
  }
  // writeExport is not given the list of stores, so the call of targetRefused above is what keeps
  // -o from naming one of them. Do not drop it or move it below this call.
  const addresses::ExportResult written = addresses::writeExport(
      state.access, state.addressStore, addresses::kNameIndex, state.currentAddress, *settings, *target);
  if (!written.ok) {
    err << "orbilo-termine: " << written.error << "\n";
    return kExitUsage;
  }
  out << *target << ": " << written.addresses << (written.addresses == 1 ? " Adresse\n" : " Adressen\n");
  return written.addresses > 0 ? kExitOk : kExitNothing;
}

// Writes appointments as iCalendar, to standard output or to a pending file that takes the
// target's place only on commit.
int runExportIcs(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                 std::ostream& err) {
  appointments::ical::IcsExportRequest request;
  if (!readDaySpan(line, request.fromDay, request.toDay, err)) return kExitNothing;
  if (targetRefused(line, err)) return kExitUsage;
  TermineSession session(clock);
  const std::string& file = line.positional[0];
  if (!session.openAppointments(file, err)) return kExitUsage;
  shell::AppState& state = session.state();
  if (const auto given = line.value("--objekt")) {
    request.object = objectOf(state, *given);
    if (!request.object) {
      err << "orbilo-termine: Terminobjekt \"" << *given << "\" gibt es in " << file << " nicht.\n";
      return kExitUsage;
    }
  }
  request.fileName = std::filesystem::path(storeBase(file)).filename().string();
  // Called by the export to give the events their identities, which are kept per file under its
  // base name. The lambda holds references, so it may be used only while this function runs.
  request.identify = [&](std::vector<appointments::ical::IcsEvent>& events) {
    appointments::sync::identifyEvents(storeBase(file), 0, events);
  };
  const auto target = line.value("-o");
  // Each event goes out as it is made: a large file is never held whole.
  std::optional<platform::PendingOutput> part;
  // part stays empty for standard output; the writer below and the steps after it tell the two
  // cases apart by that.
  if (target) {
    part.emplace(*target, storesOf(line));
    if (!part->problem().empty()) {
      err << "orbilo-termine: " << *target << " lässt sich nicht schreiben: " << part->problem() << "\n";
      return kExitUsage;
    }
  }
  platform::OutputFileOps ops;
  // Keeps errno from the moment of the failed write, since later calls such as discard may change
  // it before the message is made.
  int writeError = 0;
  const appointments::ical::IcsExport ics = appointments::ical::exportIcsTo(
      state.access, state.appointmentStore, state.slotLabels, request, [&](std::string_view piece) {
        // A read that failed ends the stream: what follows could not be trusted.
        if (state.damageWatch.damagedHandle() != 0) return false;
        if (!part)
          return static_cast<bool>(out.write(piece.data(), static_cast<std::streamsize>(piece.size())));
        if (ops.writeAll(part->fd(), piece.data(), piece.size())) return true;
        writeError = errno;
        return false;
      });
  // Checked first because damage makes the writer return false as well; without this order a
  // broken source would be reported as a target that cannot be written.
  if (session.readFailed(err)) {
    if (part) part->discard();
    return kExitUsage;
  }
  if (!ics.ok) {
    err << "orbilo-termine: " << file << " lässt sich nicht lesen.\n";
    return kExitUsage;
  }
  if (!target) return ics.events > 0 ? kExitOk : kExitNothing;
  if (!ics.written) part->discard();
  // commit runs only when every piece was written; otherwise the reason comes from the saved
  // errno. An empty reason means the target is in place.
  if (const std::string reason = ics.written ? part->commit() : platform::writeErrorReason(writeError);
      !reason.empty()) {
    err << "orbilo-termine: " << *target << " lässt sich nicht schreiben: " << reason << "\n";
    return kExitUsage;
  }
  out << *target << ": " << ics.events << (ics.events == 1 ? " Termin\n" : " Termine\n");
  return ics.events > 0 ? kExitOk : kExitNothing;
}

// Imports an iCalendar file in two passes: a plan made on a reading session, then the write on a
// second session, with a new plan if the file has changed in between. The write lock is thus not
// held while the input is read and first planned.
int runImportIcs(const CommandLine& line, const calendar::Clock& clock, std::ostream& out,
                 std::ostream& err) {
  appointments::ical::IcsImportRequest request;
  request.overwrite = line.has("--ueberschreiben");
  if (!readDaySpan(line, request.fromDay, request.toDay, err)) return kExitNothing;
  const std::string& icsFile = line.positional[1];
  appointments::ical::IcsReadResult read;
  {
    const console::InputFile in = console::readInputFile(icsFile, appointments::ical::kMaxIcsBytes);
    if (!in.ok()) {
      err << "orbilo-termine: " << terminalText(in.error) << "\n";
      return kExitUsage;
    }
    // Only the parsed result leaves this block; the raw bytes, which may be many, are released
    // before a store is opened. The reader is told the end day, which is why the span is read
    // first.
    read = appointments::ical::readIcs(in.bytes, {appointments::ical::dayOfSortText(request.toDay)});
  }
  const std::string& file = line.positional[0];
  // Planned first against the file opened for reading: an import that is
  // refused or brings nothing new never opens it for writing, which would
  // already change its header; and the write lock is held for the write.
  const auto plan = [&](TermineSession& session) -> std::optional<appointments::ical::IcsImportPlan> {
    // Called with the reading and possibly the writing session. --objekt is looked up each time
    // because names come from the file, and another program may have renamed an object. An empty
    // result means that the message has been written.
    shell::AppState& state = session.state();
    if (const auto given = line.value("--objekt")) {
      request.object = objectOf(state, *given);
      if (!request.object) {
        err << "orbilo-termine: Terminobjekt \"" << *given << "\" gibt es in " << file << " nicht.\n";
        return std::nullopt;
      }
    }
    return appointments::ical::planIcsImport(state.access, state.appointmentStore, state.slotLabels, read,
                                             request);
  };
  const auto refused = [&](const appointments::ical::IcsImportReport& report) {
    err << "orbilo-termine: " << terminalText(icsFile) << ": " << terminalText(report.error) << "\n";
    if (!report.lines.empty()) out << terminalText(report.body());
    return kExitUsage;
  };
  std::optional<appointments::ical::IcsImportPlan> planned;
  std::vector<std::string> plannedLabels;
  {
    // The block ends this session before the one for writing opens; the plan and the labels are
    // declared outside because they are still needed.
    TermineSession reading(clock);
    if (!reading.openAppointments(file, err)) return kExitUsage;
    planned = plan(reading);
    if (!planned) return kExitUsage;
    if (!planned->report.error.empty()) return refused(planned->report);
    if (planned->records.empty()) {
      out << terminalText(planned->report.text());
      return kExitNothing;
    }
    // A copy, since the labels belong to the reading session's state. They are compared later
    // because the plan was made with them.
    plannedLabels = reading.state().slotLabels;
  }
  TermineSession writing(clock);
  if (!writing.openAppointmentsForWriting(file, err)) return kExitUsage;
  shell::AppState& state = writing.state();
  // Another program may have written in between: then the plan is made
  // again, on what the file holds now.
  if (state.slotLabels != plannedLabels ||
      !appointments::ical::planStillHolds(state.access, state.appointmentStore, *planned)) {
    // Errors have to be checked again, since the new contents may lead to a refusal that the first
    // plan did not meet.
    planned = plan(writing);
    if (!planned) return kExitUsage;
    if (!planned->report.error.empty()) return refused(planned->report);
  }
  // Must come before the write, which moves the plan away; afterwards its records can no longer be
  // relied on.
  const appointments::sync::Pins pins = appointments::sync::pinsOfPlan(*planned);
  // The second plan can turn out empty, for instance when the other program has added the same
  // events. Then nothing is written and the plan's own report is printed.
  const appointments::ical::IcsImportReport report =
      planned->records.empty()
          ? planned->report
          : appointments::ical::writeIcsImport(state.access, state.appointmentStore, std::move(*planned));
  if (!report.error.empty()) return refused(report);
  if (report.changed) {
    // The imported events keep their own UIDs in the file's identities.
    appointments::sync::SyncFile synced{state.access, state.appointmentStore, state.slotLabels,
                                        storeBase(file), 0};
    appointments::sync::keepImportedUids(synced, pins);
  }
  out << terminalText(report.text());
  return report.records > 0 ? kExitOk : kExitNothing;
}

// Synchronises the file with a calendar on a server. Address, user and password file are required;
// calendar and vdir may stay empty.
int runSync(const CommandLine& line, const calendar::Clock& clock, std::ostream& out, std::ostream& err) {
  appointments::sync::SyncRequest request;
  const auto url = line.value("--url");
  const auto user = line.value("--benutzer");
  const auto passwordFile = line.value("--passwort-datei");
  if (!url || !user || !passwordFile) {
    err << "orbilo-termine: sync braucht --url, --benutzer und --passwort-datei\n";
    return kExitUsage;
  }
  request.url = *url;
  request.user = *user;
  request.passwordFile = *passwordFile;
  request.calendar = line.value("--kalender").value_or("");
  request.vdir = line.value("--vdir").value_or("");
  // Comes before the file is opened for writing, so an unsuitable password file costs neither the
  // write lock nor a change to the header.
  if (const std::string refusal = appointments::sync::passwordFileRefusal(request.passwordFile);
      !refusal.empty()) {
    err << "orbilo-termine: " << refusal << "\n";
    return kExitUsage;
  }
  TermineSession session(clock);
  const std::string& file = line.positional[0];
  if (!session.openAppointmentsForWriting(file, err)) return kExitUsage;
  shell::AppState& state = session.state();
  // 0 means that no --objekt was given. An object that was given but not found also yields 0, so
  // it has to be refused here, or the sync would run as if the option were absent.
  int object = 0;
  if (const auto given = line.value("--objekt")) {
    object = objectOf(state, *given);
    if (!object) {
      err << "orbilo-termine: Terminobjekt \"" << *given << "\" gibt es in " << file << " nicht.\n";
      return kExitUsage;
    }
  }
  appointments::sync::SyncFile synced{state.access, state.appointmentStore, state.slotLabels, storeBase(file),
                                      object};
  const appointments::sync::SyncReport report =
      appointments::sync::syncCalendar(synced, request, {}, nullptr);
  // A failed run can already have handled some items; they are still listed on out so that the
  // user learns what was done.
  if (report.status == appointments::sync::SyncStatus::Failed) {
    err << "orbilo-termine: " << report.error << "\n";
    if (!report.items.empty()) out << report.text();
    return kExitUsage;
  }
  out << "Abgleich mit " << report.collection << ": " << report.text();
  return report.status == appointments::sync::SyncStatus::Synced ? kExitOk : kExitNothing;
}

// Help is answered before the parsed line is looked at, and counts as success. A refused line gets
// the reason and the help text on err, so out stays free for results.
int runTermine(const std::vector<std::string>& args, const calendar::Clock& clock, std::ostream& out,
               std::ostream& err) {
  const ParseResult parsed = parseCommandLine(args);
  if (parsed.help) {
    out << kHelpText;
    return kExitOk;
  }
  if (!parsed.line) {
    err << "orbilo-termine: " << parsed.refusal << "\n" << kHelpText;
    return kExitUsage;
  }
  const CommandLine& line = *parsed.line;
  // The last return takes whatever no branch has matched, so a new command needs its own branch
  // here or it would run as the vCard export. The handlers read positional[0], and runImportIcs
  // also positional[1], without testing the size: parseCommandLine has to settle the number of
  // arguments.
  if (line.command == "tag") return runTag(line, clock, out, err);
  if (line.command == "alarme") return runAlarme(line, clock, out, err);
  if (line.command == "drucken") return runDrucken(line, clock, out, err);
  if (line.command == "export-ics") return runExportIcs(line, clock, out, err);
  if (line.command == "import-ics") return runImportIcs(line, clock, out, err);
  if (line.command == "export-adressen") return runExportAdressen(line, clock, out, err);
  if (line.command == "sync") return runSync(line, clock, out, err);
  return runExportVcf(line, clock, out, err);
}

}  // namespace orbilo::termine
