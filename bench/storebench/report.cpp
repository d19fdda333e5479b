#include "report.h"

#include <cstdio>
#include <string>

namespace orbilo::storebench {
namespace {

constexpr std::size_t kPhases = std::size(kPhaseNames);

std::string cell(const char* format, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

void row(std::ostream& out, const std::string& name, const std::vector<std::string>& cells) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-34s", name.c_str());
  out << buf;
  for (const auto& c : cells) {
    std::snprintf(buf, sizeof buf, "%20s", c.c_str());
    out << buf;
  }
  out << '\n';
}

const Phase* phase(const RunResult& r, std::size_t i) { return i < r.phases.size() ? &r.phases[i] : nullptr; }

double ratio(const Phase* a, const Phase* b) {
  return a && b && b->perSecond() > 0 ? a->perSecond() / b->perSecond() : 0;
}

std::vector<const RunResult*> select(const std::vector<RunResult>& runs, bool recordStore) {
  std::vector<const RunResult*> chosen;
  for (const RunResult& r : runs)
    if (r.recordStore == recordStore) chosen.push_back(&r);
  return chosen;
}

void printRates(std::ostream& out, const std::vector<RunResult>& runs) {
  std::vector<std::string> header;
  for (const RunResult& r : runs) header.push_back(r.store);
  row(out, "Operationen pro Sekunde", header);
  for (std::size_t i = 0; i < kPhases; ++i) {
    std::vector<std::string> cells;
    for (const RunResult& r : runs)
      cells.push_back(phase(r, i) ? cell("%.0f", phase(r, i)->perSecond()) : "-");
    row(out, kPhaseNames[i], cells);
  }
  for (const auto& [label, field] : {std::pair{"Bytes nach dem Laden", &RunResult::bytesAfterLoad},
                                     std::pair{"Bytes am Ende", &RunResult::bytesAtEnd}}) {
    std::vector<std::string> cells;
    for (const RunResult& r : runs) cells.push_back(cell("%.0f", static_cast<double>(r.*field)));
    row(out, label, cells);
  }
}

void printRatios(std::ostream& out, const std::vector<const RunResult*>& own,
                 const std::vector<const RunResult*>& others) {
  std::vector<std::string> header;
  for (const RunResult* o : own)
    for (const RunResult* x : others)
      header.push_back(o->store + " : " + x->store.substr(x->store.find(' ') + 1));
  out << '\n';
  row(out, "Verhältnis (orbilo : SQLite)", header);
  for (std::size_t i = 0; i < kPhases; ++i) {
    std::vector<std::string> cells;
    for (const RunResult* o : own)
      for (const RunResult* x : others) cells.push_back(cell("%.2f", ratio(phase(*o, i), phase(*x, i))));
    row(out, kPhaseNames[i], cells);
  }
  std::vector<std::string> sizes;
  for (const RunResult* o : own)
    for (const RunResult* x : others)
      sizes.push_back(x->bytesAfterLoad ? cell("%.2f", static_cast<double>(o->bytesAfterLoad) /
                                                           static_cast<double>(x->bytesAfterLoad))
                                        : "-");
  row(out, "Bytes nach dem Laden", sizes);
}

void printPages(std::ostream& out, const std::vector<const RunResult*>& own) {
  std::vector<std::string> header;
  for (const RunResult* o : own) header.push_back(o->store + " R/W");
  out << '\n';
  row(out, "Indexseiten je Operation", header);
  for (std::size_t i = 0; i < kPhases; ++i) {
    std::vector<std::string> cells;
    for (const RunResult* o : own) {
      const Phase* p = phase(*o, i);
      const double n = p && p->operations ? static_cast<double>(p->operations) : 1;
      cells.push_back(p ? cell("%.2f", p->pageReads / n) + "/" + cell("%.2f", p->pageWrites / n) : "-");
    }
    row(out, kPhaseNames[i], cells);
  }
}

void printGoal(std::ostream& out, const char* what, double value, double goal) {
  out << "  " << what << ": " << cell("%.2f", value) << " x (Ziel mindestens " << cell("%.2f", goal) << " x) "
      << (value >= goal ? "erreicht" : "nicht erreicht") << '\n';
}

void printGoals(std::ostream& out, const RunResult& own, const RunResult& other) {
  if (own.phases.size() < kPhases || other.phases.size() < kPhases) return;
  out << "\nZiele, " << own.store << " gegen " << other.store << ":\n";
  printGoal(out, "exakte Lesezugriffe", ratio(phase(own, 2), phase(other, 2)), 1.5);
  printGoal(out, "Tagesdurchläufe", ratio(phase(own, 3), phase(other, 3)), 1.5);
  printGoal(out, "dauerhafte Speicherungen", ratio(phase(own, 0), phase(other, 0)), 1.0);
  printGoal(out, "Dateigröße (SQLite : orbilo)",
            static_cast<double>(other.bytesAfterLoad) / static_cast<double>(own.bytesAfterLoad), 1.0);
}

void printDisagreements(std::ostream& out, const std::vector<RunResult>& runs) {
  for (const RunResult& r : runs)
    if (!r.failure.empty()) out << "FEHLER " << r.store << ": " << r.failure << '\n';
  for (std::size_t i = 0; i < kPhases; ++i)
    for (std::size_t r = 1; r < runs.size(); ++r)
      if (phase(runs[0], i) && phase(runs[r], i) && phase(runs[0], i)->results != phase(runs[r], i)->results)
        out << "ABWEICHUNG in \"" << kPhaseNames[i] << "\": " << runs[0].store << " "
            << phase(runs[0], i)->results << " Ergebnisse, " << runs[r].store << " "
            << phase(runs[r], i)->results << '\n';
}

}  // namespace

void printReport(std::ostream& out, const std::vector<RunResult>& runs) {
  if (runs.empty()) return;
  printRates(out, runs);
  const auto own = select(runs, true);
  const auto others = select(runs, false);
  if (!own.empty() && !others.empty()) printRatios(out, own, others);
  if (!own.empty()) printPages(out, own);
  if (!own.empty() && !others.empty()) printGoals(out, *own.front(), *others.front());
  printDisagreements(out, runs);
}

}  // namespace orbilo::storebench
