/*
 * Measures one StoreEngine on the workload and returns times, page-cache traffic, sync counts and
 * file sizes per phase. Each phase takes counter snapshots in begin, does its work and lets finish
 * store the differences. The first phase has a store of its own; bulkLoad then leaves open the
 * store that all later phases read and change, so it has to come before them. A step that fails
 * records the reason through fail and returns false, which stops the && chains in run.
 */
#include "engine_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "store/engine/store_engine.h"
#include "sync_counter.h"

namespace orbilo::storebench {
namespace {

using store::StoreEngine;

// Offset and length of each key in turn, closed by -1: the first pair becomes index 0 (.nx0), the
// second index 1 (.nx1).
constexpr std::int16_t kKeys[] = {kKey0Offset, kKeyLength, kKey1Offset, kKeyLength, -1};

// With the error_code overload a file that cannot be sized counts as 0 instead of throwing.
std::uint64_t storeBytes(const std::string& base) {
  std::uint64_t total = 0;
  for (const char* ext : {".dt", ".nx0", ".nx1"}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(base + ext, ec);
    if (!ec) total += size;
  }
  return total;
}

class EngineRun {
 public:
  EngineRun(const Workload& w, const std::filesystem::path& dir, int cacheSlots)
      : w_(w), dir_(dir), engine_(cacheSlots) {
    // The cache size is part of the name, so runs with different sizes stay apart in the report: 5
    // slots give "orbilo/5".
    result_.store = "orbilo/" + std::to_string(cacheSlots);
    result_.recordStore = true;
  }

  RunResult run(std::uint32_t saves) {
    if (durableSaves(saves) && bulkLoad()) {
      result_.bytesAfterLoad = storeBytes(base_);
      // A failing phase records its failure in the result and ends the run.
      (void)(exactReads() && dayScans() && fullScan() && objectScans() && deleteTenth());
      result_.bytesAtEnd = storeBytes(base_);
      // The final size is taken before this step, because the repair works on the index files.
      // After a failed phase the repair is left out, so the first failure stays in the result.
      if (result_.failure.empty()) (void)repairAfterPowerLoss();
    }
    if (handle_ > 0) engine_.btClose(handle_);
    return result_;
  }

 private:
  // Returns false in every case, so a caller can record the failure and leave in one statement.
  bool fail(const std::string& what) {
    result_.failure = what + ": " + engine_.btError();
    return false;
  }

  // Closes a phase: its time and what the page cache read and wrote in it.
  void finish(Phase& p, const PhaseClock& t) {
    // The time is read first, so collecting the counters is not charged to the phase. The counters
    // run on across phases: 1200 reads at begin and 1500 now make 300. Since p is copied into the
    // result, everything written to it must be there before this call.
    p.seconds = t.seconds();
    const store::CacheStats now = engine_.cacheStats();
    p.pageReads = now.reads - stats_.reads;
    p.pageWrites = now.writes - stats_.writes;
    p.writeCalls = now.writeCalls - stats_.writeCalls;
    p.syncs = syncCalls() - syncsAtStart_;
    result_.phases.push_back(p);
  }

  void begin(std::size_t phase) {
    announce(result_.store, kPhaseNames[phase]);
    stats_ = engine_.cacheStats();
    syncsAtStart_ = syncCalls();
  }

  // Leaves a new, empty store open in handle_ after closing the previous one. Phases call it
  // before begin, so creating files is not part of their time.
  bool open(const std::string& name) {
    if (handle_ > 0) engine_.btClose(handle_);
    base_ = (dir_ / name).string();
    if (engine_.btCreate(base_, kRecordSize, kKeys, true) != 1) return fail("btCreate " + base_);
    handle_ = engine_.btOpen(base_);
    return handle_ > 0 || fail("btOpen " + base_);
  }

  bool durableSaves(std::uint32_t saves) {
    if (!open("saves")) return false;
    begin(0);
    Phase p{kPhaseNames[0], saves};
    PhaseClock t;
    // The workload may hold fewer records than saves: with 2000 saves and 500 records, results
    // ends at 500 while operations stays at 2000.
    for (std::uint32_t i = 0; i < saves && i < w_.records.size(); ++i) {
      if (engine_.btAdd(handle_, w_.records[i].data()) != 1) return fail("btAdd");
      if (engine_.btSync(handle_) != 1) return fail("btSync");
      ++p.results;
    }
    finish(p, t);
    return true;
  }

  bool bulkLoad() {
    if (!open("bulk")) return false;
    begin(1);
    Phase p{kPhaseNames[1], w_.records.size()};
    PhaseClock t;
    // As an import does: no sync is asked for between the adds.
    if (engine_.btBatchAppends(handle_, true) != 1) return fail("btBatchAppends");
    for (const Record& r : w_.records) {
      if (engine_.btAdd(handle_, r.data()) != 1) return fail("btAdd");
      ++p.results;
    }
    // The one sync belongs inside the measured time, since the load counts as finished only when
    // its records are durable.
    if (engine_.btSync(handle_) != 1) return fail("btSync");
    finish(p, t);
    return true;
  }

  bool exactReads() {
    begin(2);
    Phase p{kPhaseNames[2], w_.readOrder.size()};
    Record rec{};
    PhaseClock t;
    RecordSums sums(t, p);
    for (std::uint32_t i : w_.readOrder) {
      // Only the key bytes are filled in; btRead looks the record up by them and overwrites the
      // buffer with what it found.
      std::memcpy(&rec[kKey0Offset], &w_.records[i][kKey0Offset], kKeyLength);
      const int r = engine_.btRead(handle_, rec.data());
      if (r < 0) return fail("btRead");
      // A miss (0) is no failure, it just adds nothing. A record read that differs from the
      // expected one enters the checksum but not results.
      p.results += r == 1 && rec == w_.records[i];
      if (r == 1) sums.add(rec.data(), kRecordSize);
    }
    sums.flush();
    finish(p, t);
    return true;
  }

  bool dayScans() {
    begin(3);
    Phase p{kPhaseNames[3], w_.dayProbes.size()};
    PhaseClock t;
    RecordSums sums(t, p);
    for (const auto& probe : w_.dayProbes)
      if (!walkPrefix(kKey0Offset, probe.data(), kDayPrefix, p, sums)) return false;
    sums.flush();
    finish(p, t);
    return true;
  }

  // Every record of the current index whose key at `offset` starts with the
  // prefix: found, then walked with btNext while the prefix lasts.
  bool walkPrefix(int offset, const std::uint8_t* prefix, int length, Phase& p, RecordSums& sums) {
    Record rec{};
    // The bytes behind the prefix stay zero, so in byte order the search key sorts before or level
    // with every key that has this prefix.
    std::memcpy(&rec[static_cast<std::size_t>(offset)], prefix, static_cast<std::size_t>(length));
    int r = engine_.btFind(handle_, rec.data());
    while (r == 1 && std::memcmp(&rec[static_cast<std::size_t>(offset)], prefix,
                                 static_cast<std::size_t>(length)) == 0) {
      ++p.results;
      sums.add(rec.data(), kRecordSize);
      r = engine_.btNext(handle_, rec.data());
      // A status of -1 ends the walk whatever r holds, before the buffer could be counted once
      // more.
      if (engine_.btStatus() == -1) break;
    }
    return r >= 0 || fail("btFind/btNext");
  }

  bool fullScan() {
    begin(4);
    Phase p{kPhaseNames[4], 0};
    Record rec{};
    PhaseClock t;
    RecordSums sums(t, p);
    (void)engine_.btSelect(handle_, 1);  // 0 without a current record, index 1 is current all the same
    int r = engine_.btStart(handle_, rec.data());
    while (r == 1) {
      ++p.results;
      sums.add(rec.data(), kRecordSize);
      r = engine_.btNext(handle_, rec.data());
      if (engine_.btStatus() == -1) break;
    }
    if (r < 0) return fail("btStart/btNext");
    sums.flush();
    // The number of records is known only after the walk, so operations is set here, before finish
    // copies p.
    p.operations = p.results;
    finish(p, t);
    // Back to index 0, which deleteTenth needs for its lookups by key 0.
    return engine_.btSelect(handle_, 0) >= 0 || fail("btSelect");
  }

  bool objectScans() {
    begin(6);
    Phase p{kPhaseNames[6], 0};
    PhaseClock t;
    RecordSums sums(t, p);
    (void)engine_.btSelect(handle_, 1);  // as in fullScan
    // The temporary from objectCode lives until the walkPrefix call returns, so its data pointer
    // holds for the whole walk.
    for (int object = 0; object < kObjects; ++object)
      if (!walkPrefix(kKey1Offset, objectCode(object).data(), kObjectPrefix, p, sums)) return false;
    sums.flush();
    p.operations = p.results;
    finish(p, t);
    return engine_.btSelect(handle_, 0) >= 0 || fail("btSelect");
  }

  bool deleteTenth() {
    begin(5);
    Phase p{kPhaseNames[5], w_.deleteOrder.size()};
    Record rec{};
    PhaseClock t;
    RecordSums sums(t, p);
    for (std::uint32_t i : w_.deleteOrder) {
      std::memcpy(&rec[kKey0Offset], &w_.records[i][kKey0Offset], kKeyLength);
      // btDelete takes no key, it removes the record this read made current. A miss is therefore a
      // failure here, unlike in exactReads.
      if (engine_.btRead(handle_, rec.data()) != 1) return fail("btRead before btDelete");
      sums.add(rec.data(), kRecordSize);
      if (engine_.btDelete(handle_) != 1) return fail("btDelete");
      ++p.results;
    }
    if (engine_.btSync(handle_) != 1) return fail("btSync");
    sums.flush();
    finish(p, t);
    return true;
  }

  // A power loss during a session leaves the indexes marked over a data
  // file that holds every saved record: what the next open's repair costs.
  bool repairAfterPowerLoss() {
    if (engine_.btClose(handle_) != 1) return fail("btClose");
    // Keeps run from closing the same handle a second time.
    handle_ = 0;
    for (const char* ext : {".nx0", ".nx1"}) {
      const std::string name = base_ + ext;
      const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
      const std::uint8_t mark[2] = {1, 0};  // the header's open mark, little-endian at 89
      const bool marked = fd >= 0 && ::pwrite(fd, mark, 2, 89) == 2;
      if (fd >= 0) ::close(fd);
      if (!marked) return fail("mark " + name);
    }
    begin(9);
    // What the repair has to index: 100000 records less 10000 deleted would be 90000. The marks
    // are written before begin, so only btRepair is timed.
    Phase p{kPhaseNames[9], w_.records.size() - w_.deleteOrder.size()};
    PhaseClock t;
    if (engine_.btRepair(base_) != 1) return fail("btRepair");
    p.results = p.operations;
    finish(p, t);
    return true;
  }

  // Held by reference: the workload must outlive the run.
  const Workload& w_;
  std::filesystem::path dir_;
  StoreEngine engine_;
  store::CacheStats stats_;
  std::uint64_t syncsAtStart_ = 0;
  std::string base_;
  int handle_ = 0;
  RunResult result_;
};

}  // namespace

RunResult runEngine(const Workload& w, std::uint32_t saves, const std::filesystem::path& dir,
                    int cacheSlots) {
  return EngineRun(w, dir, cacheSlots).run(saves);
}

}  // namespace orbilo::storebench
