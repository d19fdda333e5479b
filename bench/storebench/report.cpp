#include "report.h"

#include <cstdio>
#include <string>

namespace orbilo::storebench {
namespace {

std::string cell(const char* format, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

void row(std::ostream& out, const std::string& name, const std::vector<std::string>& cells) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%-34s", name.c_str());
  out << buf;
  for (const auto& c : cells) {
    std::snprintf(buf, sizeof buf, "%16s", c.c_str());
    out << buf;
  }
  out << '\n';
}

const Phase* phase(const RunResult& r, std::size_t i) { return i < r.phases.size() ? &r.phases[i] : nullptr; }

void printGoal(std::ostream& out, const char* what, double ratio, double goal) {
  out << "  " << what << ": " << cell("%.2f", ratio) << " x (Ziel mindestens " << cell("%.2f", goal) << " x) "
      << (ratio >= goal ? "erreicht" : "nicht erreicht") << '\n';
}

}  // namespace

void printReport(std::ostream& out, const std::vector<RunResult>& runs) {
  std::vector<std::string> header;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    header.push_back(runs[r].store);
    if (r > 0) header.push_back("Verhältnis");
  }
  row(out, "Operationen pro Sekunde", header);
  for (std::size_t i = 0; i < std::size(kPhaseNames); ++i) {
    std::vector<std::string> cells;
    const Phase* own = phase(runs[0], i);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const Phase* p = phase(runs[r], i);
      cells.push_back(p ? cell("%.0f", p->perSecond()) : "-");
      if (r > 0) cells.push_back(p && own && p->perSecond() > 0 ? cell("%.2f", own->perSecond() / p->perSecond()) : "-");
    }
    row(out, kPhaseNames[i], cells);
  }
  for (const auto& [label, field] : {std::pair{"Bytes nach dem Laden", &RunResult::bytesAfterLoad},
                                     std::pair{"Bytes am Ende", &RunResult::bytesAtEnd}}) {
    std::vector<std::string> cells;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      cells.push_back(cell("%.0f", static_cast<double>(runs[r].*field)));
      if (r > 0 && runs[r].*field > 0)
        cells.push_back(cell("%.2f", static_cast<double>(runs[0].*field) / static_cast<double>(runs[r].*field)));
      else if (r > 0)
        cells.push_back("-");
    }
    row(out, label, cells);
  }
  for (const RunResult& r : runs)
    if (!r.failure.empty()) out << "FEHLER " << r.store << ": " << r.failure << '\n';
  for (std::size_t i = 0; i < std::size(kPhaseNames); ++i)
    for (std::size_t r = 1; r < runs.size(); ++r)
      if (phase(runs[0], i) && phase(runs[r], i) && phase(runs[0], i)->results != phase(runs[r], i)->results)
        out << "ABWEICHUNG in \"" << kPhaseNames[i] << "\": " << runs[0].store << " " << phase(runs[0], i)->results
            << " Ergebnisse, " << runs[r].store << " " << phase(runs[r], i)->results << '\n';
  if (runs.size() < 2 || runs[0].phases.size() < std::size(kPhaseNames) || runs[1].phases.size() < std::size(kPhaseNames))
    return;
  const auto ratio = [&](std::size_t i) { return runs[0].phases[i].perSecond() / runs[1].phases[i].perSecond(); };
  out << "Ziele gegen " << runs[1].store << ":\n";
  printGoal(out, "exakte Lesezugriffe", ratio(2), 1.5);
  printGoal(out, "Tagesdurchläufe", ratio(3), 1.5);
  printGoal(out, "dauerhafte Speicherungen", ratio(0), 1.0);
  const double sizeRatio = static_cast<double>(runs[1].bytesAfterLoad) / static_cast<double>(runs[0].bytesAfterLoad);
  printGoal(out, "Dateigröße (SQLite / orbilo)", sizeRatio, 1.0);
}

}  // namespace orbilo::storebench
