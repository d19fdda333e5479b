#include "engine_run.h"

#include <cstring>

#include "store_engine.h"

namespace orbilo::storebench {
namespace {

using store::StoreEngine;

constexpr std::int16_t kKeys[] = {kKey0Offset, kKeyLength, kKey1Offset, kKeyLength, -1};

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
  EngineRun(const Workload& w, const std::filesystem::path& dir) : w_(w), dir_(dir) {}

  RunResult run(std::uint32_t saves) {
    result_.store = "orbilo";
    if (durableSaves(saves) && bulkLoad()) {
      result_.bytesAfterLoad = storeBytes(base_);
      (void)(exactReads() && dayScans() && fullScan() && deleteTenth());
      result_.bytesAtEnd = storeBytes(base_);
    }
    if (handle_ > 0) engine_.btClose(handle_);
    return result_;
  }

 private:
  bool fail(const std::string& what) {
    result_.failure = what + ": " + engine_.btError();
    return false;
  }

  bool open(const std::string& name) {
    if (handle_ > 0) engine_.btClose(handle_);
    base_ = (dir_ / name).string();
    if (engine_.btCreate(base_, kRecordSize, kKeys, true) != 1) return fail("btCreate " + base_);
    handle_ = engine_.btOpen(base_);
    return handle_ > 0 || fail("btOpen " + base_);
  }

  bool durableSaves(std::uint32_t saves) {
    if (!open("saves")) return false;
    announce(result_.store, kPhaseNames[0]);
    Phase p{kPhaseNames[0], saves};
    Stopwatch t;
    for (std::uint32_t i = 0; i < saves && i < w_.records.size(); ++i) {
      if (engine_.btAdd(handle_, w_.records[i].data()) != 1) return fail("btAdd");
      if (engine_.btSync(handle_) != 1) return fail("btSync");
      ++p.results;
    }
    p.seconds = t.seconds();
    result_.phases.push_back(p);
    return true;
  }

  bool bulkLoad() {
    if (!open("bulk")) return false;
    announce(result_.store, kPhaseNames[1]);
    Phase p{kPhaseNames[1], w_.records.size()};
    Stopwatch t;
    for (const Record& r : w_.records) {
      if (engine_.btAdd(handle_, r.data()) != 1) return fail("btAdd");
      ++p.results;
    }
    if (engine_.btSync(handle_) != 1) return fail("btSync");
    p.seconds = t.seconds();
    result_.phases.push_back(p);
    return true;
  }

  bool exactReads() {
    announce(result_.store, kPhaseNames[2]);
    Phase p{kPhaseNames[2], w_.readOrder.size()};
    Record rec{};
    Stopwatch t;
    for (std::uint32_t i : w_.readOrder) {
      std::memcpy(&rec[kKey0Offset], &w_.records[i][kKey0Offset], kKeyLength);
      const int r = engine_.btRead(handle_, rec.data());
      if (r < 0) return fail("btRead");
      p.results += r == 1 && rec == w_.records[i];
    }
    p.seconds = t.seconds();
    result_.phases.push_back(p);
    return true;
  }

  bool dayScans() {
    announce(result_.store, kPhaseNames[3]);
    Phase p{kPhaseNames[3], w_.dayProbes.size()};
    Record rec{};
    Stopwatch t;
    for (const auto& probe : w_.dayProbes) {
      std::memset(&rec[kKey0Offset], 0, kKeyLength);
      std::memcpy(&rec[kKey0Offset], probe.data(), kDayPrefix);
      int r = engine_.btFind(handle_, rec.data());
      while (r == 1 && std::memcmp(&rec[kKey0Offset], probe.data(), kDayPrefix) == 0) {
        ++p.results;
        r = engine_.btNext(handle_, rec.data());
        if (engine_.btStatus() == -1) break;
      }
      if (r < 0) return fail("btFind/btNext");
    }
    p.seconds = t.seconds();
    result_.phases.push_back(p);
    return true;
  }

  bool fullScan() {
    announce(result_.store, kPhaseNames[4]);
    Phase p{kPhaseNames[4], 0};
    Record rec{};
    Stopwatch t;
    (void)engine_.btSelect(handle_, 1);  // 0 without a current record, index 1 is current all the same
    int r = engine_.btStart(handle_, rec.data());
    while (r == 1) {
      ++p.results;
      r = engine_.btNext(handle_, rec.data());
      if (engine_.btStatus() == -1) break;
    }
    if (r < 0) return fail("btStart/btNext");
    p.seconds = t.seconds();
    p.operations = p.results;
    result_.phases.push_back(p);
    return engine_.btSelect(handle_, 0) >= 0 || fail("btSelect");
  }

  bool deleteTenth() {
    announce(result_.store, kPhaseNames[5]);
    Phase p{kPhaseNames[5], w_.deleteOrder.size()};
    Record rec{};
    Stopwatch t;
    for (std::uint32_t i : w_.deleteOrder) {
      std::memcpy(&rec[kKey0Offset], &w_.records[i][kKey0Offset], kKeyLength);
      if (engine_.btRead(handle_, rec.data()) != 1) return fail("btRead before btDelete");
      if (engine_.btDelete(handle_) != 1) return fail("btDelete");
      ++p.results;
    }
    if (engine_.btSync(handle_) != 1) return fail("btSync");
    p.seconds = t.seconds();
    result_.phases.push_back(p);
    return true;
  }

  const Workload& w_;
  std::filesystem::path dir_;
  StoreEngine engine_;
  std::string base_;
  int handle_ = 0;
  RunResult result_;
};

}  // namespace

RunResult runEngine(const Workload& w, std::uint32_t saves, const std::filesystem::path& dir) {
  return EngineRun(w, dir).run(saves);
}

}  // namespace orbilo::storebench
