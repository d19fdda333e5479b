/*
 * Turns finished runs into a text report on the given stream. printReport splits the runs by their
 * recordStore flag, prints the rates, and adds ratios, index pages and goals when the runs they
 * need are there; failures and disagreements come last. The sections find their figures through
 * phase(), which maps an index into kPhaseNames to a run's phase or null, so a run that broke off
 * early still gets its column. The selected runs are pointers into the caller's vector, which must
 * stay unchanged during the call.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace orbilo::storebench {
namespace {

// The rates table walks the whole name list, phases of a single store included; ratios, pages and
// disagreements walk the first kCommonPhases.
constexpr std::size_t kPhases = std::size(kPhaseNames);
// The autocommit phase that repeats common phase i, or 0.
constexpr std::size_t autocommitOf(std::size_t i) { return i == 2 ? 7 : i == 3 ? 8 : 0; }
// Every runner performs the deletes last: a run that has them is complete.
constexpr std::size_t kLastPhase = 5;

// The format must hold exactly one floating-point conversion, since v is passed on as a double.
// Text beyond 31 characters is cut, never written past the buffer.
std::string cell(const char* format, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Labels are padded to 34 bytes and cells set right in 22. A longer label is not cut at 34 but
// pushes its cells to the right; beyond 63 bytes the buffer cuts it. A cell of 21 bytes gets its
// one leading space from the padding, one of 22 from the second format.
void row(std::ostream& out, const std::string& name, const std::vector<std::string>& cells) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-34s", name.c_str());
  out << buf;
  for (const auto& c : cells) {
    // A cell wider than its column still stands apart from the one before.
    std::snprintf(buf, sizeof buf, c.size() < 22 ? "%22s" : " %s", c.c_str());
    out << buf;
  }
  out << '\n';
}

// A run's phase by its name (runners may perform extra phases in between).
const Phase* phase(const RunResult& r, std::size_t i) {
  for (const Phase& p : r.phases)
    if (p.name == kPhaseNames[i]) return &p;
  // Null means the run did not perform the phase, or broke off before finishing it; callers test
  // for it before reading a figure.
  return nullptr;
}

// Above 1 means a is faster: 3000 against 1000 operations per second gives 3. A missing phase or a
// zero rate in b gives 0 instead of a division by zero.
double ratio(const Phase* a, const Phase* b) {
  return a && b && b->perSecond() > 0 ? a->perSecond() / b->perSecond() : 0;
}

// Keeps the order of the runs, so the first pointer among the record stores is the run that
// printGoals judges.
std::vector<const RunResult*> select(const std::vector<RunResult>& runs, bool recordStore) {
  std::vector<const RunResult*> chosen;
  chosen.reserve(runs.size());
  for (const RunResult& r : runs)
    if (r.recordStore == recordStore) chosen.push_back(&r);
  return chosen;
}

void printRates(std::ostream& out, const std::vector<RunResult>& runs) {
  std::vector<std::string> header;
  header.reserve(runs.size());
  for (const RunResult& r : runs) header.push_back(r.store);
  row(out, "Operationen pro Sekunde", header);
  for (std::size_t i = 0; i < kPhases; ++i) {
    std::vector<std::string> cells;
    cells.reserve(runs.size());
    for (const RunResult& r : runs)
      cells.push_back(phase(r, i) ? cell("%.0f", phase(r, i)->perSecond()) : "-");
    row(out, kPhaseNames[i], cells);
  }
  std::vector<std::string> syncs;
  syncs.reserve(runs.size());
  for (const RunResult& r : runs) {
    // 2000 syncs over 1000 saves show as 2.00. Without operations there is nothing to divide by,
    // so the cell is a dash.
    const Phase* p = phase(r, 0);
    syncs.push_back(p && p->operations
                        ? cell("%.2f", static_cast<double>(p->syncs) / static_cast<double>(p->operations))
                        : "-");
  }
  row(out, "Sync-Aufrufe je dauerhafte Speich.", syncs);
  std::vector<std::string> hashing;
  std::vector<std::string> spread;
  for (const RunResult& r : runs) {
    double seconds = 0;
    // Starts at 1, the spread of a phase that was not repeated, so a run without repeats shows
    // 1.00.
    double widest = 1;
    for (const Phase& p : r.phases) {
      seconds += p.hashSeconds;
      widest = std::max(widest, p.spread);
    }
    hashing.push_back(cell("%.3f", seconds));
    spread.push_back(cell("%.2f", widest));
  }
  // The checksum over every record read, taken outside the phases' times.
  row(out, "Prüfsummen, nicht gezählt (s)", hashing);
  // How far the repeats of a phase lay apart: slowest : fastest, the widest phase.
  row(out, "Streuung (langsamster : schnellster)", spread);
  // Each pair joins a label to a pointer to member, which r.*field below reads from the run. Both
  // pairs have the same type, because the literals decay to const char* and the fields share one
  // type; a field of another type would not fit this list.
  for (const auto& [label, field] : {std::pair{"Bytes nach dem Laden", &RunResult::bytesAfterLoad},
                                     std::pair{"Bytes am Ende", &RunResult::bytesAtEnd}}) {
    std::vector<std::string> cells;
    cells.reserve(runs.size());
    for (const RunResult& r : runs) cells.push_back(cell("%.0f", static_cast<double>(r.*field)));
    row(out, label, cells);
  }
}

// One column for each pair of own and other run: two own and three others give six. Header and
// rows must nest their loops alike, own outside, or figures land under the wrong heading.
void printRatios(std::ostream& out, const std::vector<const RunResult*>& own,
                 const std::vector<const RunResult*>& others) {
  // The other store's name is shortened to what follows its first space: "SQLite WAL" becomes
  // "WAL". Without a space find gives npos, and npos + 1 wraps to 0, so "LMDB" stays whole.
  std::vector<std::string> header;
  for (const RunResult* o : own)
    for (const RunResult* x : others)
      header.push_back(o->store + " : " +
                       (x->store == kOneSyncLimit      ? std::string("Grenze")
                        : x->store == kAppendSyncLimit ? std::string("Grenze anhängend")
                                                       : x->store.substr(x->store.find(' ') + 1)));
  out << '\n';
  row(out, "Verhältnis (orbilo : andere)", header);
  for (std::size_t i = 0; i < kCommonPhases; ++i) {
    std::vector<std::string> cells;
    for (const RunResult* o : own)
      for (const RunResult* x : others)
        cells.push_back(phase(*x, i) ? cell("%.2f", ratio(phase(*o, i), phase(*x, i))) : "-");
    row(out, kPhaseNames[i], cells);
    // 0 can stand for "no repeat" because index 0 is the durable saves, which are never an
    // autocommit repeat.
    if (!autocommitOf(i)) continue;
    cells.clear();
    for (const RunResult* o : own)
      for (const RunResult* x : others) {
        // Only the other side changes to its autocommit phase; the own figure is again that of
        // common phase i.
        const Phase* a = phase(*x, autocommitOf(i));
        cells.push_back(a ? cell("%.2f", ratio(phase(*o, i), a)) : "-");
      }
    row(out, std::string("  gegen ") + kPhaseNames[autocommitOf(i)], cells);
  }
  // Here a value below 1 favours the own store, unlike the rates above: half the bytes show as
  // 0.50.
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
  header.reserve(own.size());
  for (const RunResult* o : own) header.push_back(o->store + " R/W/A");
  out << '\n';
  // R pages read, W pages written, A the write calls W took.
  row(out, "Indexseiten je Operation", header);
  for (std::size_t i = 0; i < kCommonPhases; ++i) {
    std::vector<std::string> cells;
    cells.reserve(own.size());
    for (const RunResult* o : own) {
      const Phase* p = phase(*o, i);
      // A phase without operations is divided by 1, which shows its raw counts. Otherwise 500
      // pages over 1000 operations give 0.50.
      const double n = p && p->operations ? static_cast<double>(p->operations) : 1;
      cells.push_back(p ? cell("%.2f", static_cast<double>(p->pageReads) / n) + "/" +
                              cell("%.2f", static_cast<double>(p->pageWrites) / n) + "/" +
                              cell("%.2f", static_cast<double>(p->writeCalls) / n)
                        : "-");
    }
    row(out, kPhaseNames[i], cells);
  }
}

// The verdict uses the unrounded value: 2.996 against a goal of 3.0 prints as 3.00 and is still
// "nicht erreicht".
void printGoal(std::ostream& out, const char* what, double value, double goal) {
  out << "  " << what << ": " << cell("%.2f", value) << " x (Ziel mindestens " << cell("%.2f", goal) << " x) "
      << (value >= goal ? "erreicht" : "nicht erreicht") << '\n';
}

// Compares the whole name, so a runner that renames its store drops out of the goals without a
// message.
const RunResult* named(const std::vector<const RunResult*>& runs, const std::string& store) {
  for (const RunResult* r : runs)
    if (r->store == store) return r;
  return nullptr;
}

// The goals of the record store (the first run, the default cache unless --cache says otherwise) against
// SQLite with its reads in one transaction, SQLite WAL and LMDB.
void printGoals(std::ostream& out, const RunResult& own, const std::vector<const RunResult*>& others) {
  // The deletes mark a complete run; without them no goal is printed at all. The comparison runs
  // below must pass the same test, except the limit row, which needs just its durable saves.
  if (!phase(own, kLastPhase)) return;
  // Dereferences x, so it may only be called inside a block that has checked the run for null.
  const auto against = [&](const RunResult* x, std::size_t i) { return ratio(phase(own, i), phase(*x, i)); };
  if (const RunResult* j = named(others, "SQLite journal"); j && phase(*j, kLastPhase)) {
    out << "\nZiele, " << own.store << " gegen " << j->store << " (Lesen in einer Transaktion):\n";
    printGoal(out, "exakte Lesezugriffe", against(j, 2), 3.0);
    printGoal(out, "Tagesdurchläufe", against(j, 3), 3.0);
    printGoal(out, "Masseneinfügen", against(j, 1), 2.5);
    printGoal(out, "Löschen", against(j, 5), 2.5);
    printGoal(out, "dauerhafte Speicherungen", against(j, 0), 1.0);
  }
  if (const RunResult* w = named(others, "SQLite WAL"); w && phase(*w, kLastPhase)) {
    out << "Ziele gegen " << w->store << ":\n";
    printGoal(out, "exakte Lesezugriffe", against(w, 2), 1.0);
    printGoal(out, "Tagesdurchläufe", against(w, 3), 1.0);
  }
  if (const RunResult* l = named(others, "LMDB"); l && phase(*l, kLastPhase)) {
    out << "Ziele gegen " << l->store << ":\n";
    printGoal(out, "Masseneinfügen", against(l, 1), 1.0);
    printGoal(out, "Löschen", against(l, 5), 1.0);
    printGoal(out, "exakte Lesezugriffe", against(l, 2), 1.0 / 3);
    printGoal(out, "Tagesdurchläufe", against(l, 3), 1.0 / 3);
    printGoal(out, "Durchlauf nach Index 1", against(l, 4), 1.0 / 3);
  }
  if (const RunResult* s = named(others, kOneSyncLimit); s && phase(*s, 0)) {
    out << "Ziel gegen die Grenze der Platte (" << s->store << "):\n";
    printGoal(out, "dauerhafte Speicherungen", against(s, 0), 0.7);
  }
  if (const Phase* saves = phase(own, 0); saves && saves->operations)
    out << "  Sync-Aufrufe je dauerhafte Speicherung: "
        << cell("%.2f", static_cast<double>(saves->syncs) / static_cast<double>(saves->operations)) << '\n';
}

// Stays silent when either side lacks the phase. The name printed is that of phase j, so when a
// run is held against its own autocommit repeat, the message names the repeat.
void disagreement(std::ostream& out, const RunResult& a, std::size_t i, const RunResult& b, std::size_t j) {
  const Phase* p = phase(a, i);
  const Phase* q = phase(b, j);
  if (!p || !q || (p->results == q->results && p->checksum == q->checksum)) return;
  out << "ABWEICHUNG in \"" << kPhaseNames[j] << "\": " << a.store << " " << p->results
      << " Ergebnisse (Prüfsumme " << p->checksum << "), " << b.store << " " << q->results << " (Prüfsumme "
      << q->checksum << ")\n";
}

// Every store must have read the same records in every phase: the counts
// and the checksums over the bytes read agree, or the figures mean nothing.
void printDisagreements(std::ostream& out, const std::vector<RunResult>& runs) {
  for (const RunResult& r : runs)
    if (!r.failure.empty()) out << "FEHLER " << r.store << ": " << r.failure << '\n';
  // The first run is the yardstick: the later ones are compared with it, not with each other. The
  // autocommit check is within one run and so covers the first run too.
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = 0; i < kCommonPhases; ++i) {
      if (r > 0) disagreement(out, runs[0], i, runs[r], i);
      if (autocommitOf(i)) disagreement(out, runs[r], i, runs[r], autocommitOf(i));
    }
  }
}

}  // namespace

// Without runs nothing is printed, not even a header. Goals are judged for the first record-store
// run alone, while ratios and pages cover them all.
void printReport(std::ostream& out, const std::vector<RunResult>& runs) {
  if (runs.empty()) return;
  printRates(out, runs);
  const auto own = select(runs, true);
  const auto others = select(runs, false);
  if (!own.empty() && !others.empty()) printRatios(out, own, others);
  if (!own.empty()) printPages(out, own);
  if (!own.empty() && !others.empty()) printGoals(out, *own.front(), others);
  printDisagreements(out, runs);
}

}  // namespace orbilo::storebench
