#include "fuzz_script.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "store/engine/store_engine.h"

namespace orbilo::storefuzz {
namespace {

class ScriptRun {
 public:
  ScriptRun(store::StoreEngine& engine, int handle, std::string& base, std::span<const std::uint8_t> script,
            bool& truncated)
      : engine_(engine), handle_(handle), base_(base), truncated_(truncated), script_(script) {
    resize();
  }

  int run() {
    for (int step = 0; step < kMaxSteps && handle_ > 0 && !script_.empty(); ++step) execute(next() % 18);
    return handle_;
  }

 private:
  std::uint8_t next() {
    if (script_.empty()) return 0;
    const std::uint8_t b = script_[0];
    script_ = script_.subspan(1);
    return b;
  }

  void resize() {
    const int size = engine_.dataSize(handle_);
    record_.assign(size > 0 ? static_cast<std::size_t>(size) : 0, 0);
  }

  // Key bytes from the script go into the key field of the current index.
  void fillKey(int index) {
    const std::size_t n = next();
    const store::KeyDescriptor d = engine_.keyDescriptor(handle_, index);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t b = next();
      const std::size_t at = static_cast<std::size_t>(d.offset) + i;
      if (d.offset >= 0 && i < static_cast<std::size_t>(d.length) && at < record_.size()) record_[at] = b;
    }
  }

  void buildRecord() {
    std::fill(record_.begin(), record_.end(), next());
    fillKey(current_);
    if (engine_.keyCount(handle_) > 1) fillKey((current_ + 1) % engine_.keyCount(handle_));
  }

  void select() {
    const int keys = engine_.keyCount(handle_);
    const int k = next() % (keys + 1);
    (void)engine_.btSelect(handle_, k);  // any result: see execute()
    if (k < keys) current_ = k;
  }

  void reopen() {
    engine_.btClose(handle_);
    handle_ = engine_.btOpen(base_);
    current_ = 0;
    if (handle_ > 0) resize();
  }

  void iterate() {
    if (engine_.btStart(handle_, record_.data()) != 1) return;
    for (int i = 0; i < 2000 && engine_.btStatus() != -1; ++i)
      if (engine_.btNext(handle_, record_.data()) != 1) return;
  }

  // Index changes renumber files and rewrite record 1; offsets near the end
  // of the record and lengths up to 63 reach the refusals.
  void changeIndexes(bool add) {
    const int keys = engine_.keyCount(handle_);
    if (add) {
      const int offset = static_cast<int>(next() % std::max<std::size_t>(record_.size(), 1));
      (void)engine_.btAddInx(handle_, offset, next() % 64);  // any result: see execute()
    } else {
      (void)engine_.btDelInx(handle_, next() % (keys + 1));  // any result: see execute()
    }
    if (current_ >= engine_.keyCount(handle_)) current_ = 0;
  }

  // Sizes up to 510 and key lists of up to 11 pairs reach every refusal of
  // btCreate; negative values in the list end it early, as callers do.
  void create() {
    const int size = 2 * next();
    const int keys = next() % 12;
    std::vector<std::int16_t> list;
    for (int i = 0; i < keys; ++i) {
      list.push_back(static_cast<std::int8_t>(next()));
      list.push_back(next());
    }
    list.push_back(-1);
    const bool duplicates = (next() & 1) != 0;
    const std::string name = base_ + "-" + std::to_string(++created_);
    if (engine_.btCreate(name, size, list.data(), duplicates) != 1) return;
    engine_.btClose(handle_);
    base_ = name;
    truncated_ = false;  // what was cut short was the store left behind
    handle_ = engine_.btOpen(base_);
    current_ = 0;
    if (handle_ > 0) resize();
  }

  // Another program cuts a file short while the engine has it open (and
  // mapped): the next read of a vanished page must fail as a read error.
  // The files are named in lower case, as the fuzzer writes them.
  void truncateUnderneath() {
    const int keys = engine_.keyCount(handle_);
    const int which = next() % (keys + 1);
    const std::string path = which == 0 ? base_ + ".dt" : base_ + ".nx" + std::to_string(which - 1);
    std::error_code ec;
    const auto length = std::filesystem::file_size(path, ec);
    if (ec) return;
    if (::truncate(path.c_str(), static_cast<off_t>(length * next() / 256)) == 0) {
      truncated_ = true;
      // One read at once, so that short scripts reach the guard too.
      (void)engine_.btStart(handle_, record_.data());
    }
  }

  // The calls are made for their effects and every result is allowed: what
  // the fuzzer looks for is a crash, a hang or a sanitizer report, and a
  // store that is unsound afterwards (store_fuzzer.cpp checks it).
  void execute(int op) {
    std::uint8_t* rec = record_.data();
    switch (op) {
      case 0:
        fillKey(current_);
        (void)engine_.btFind(handle_, rec);
        break;
      case 1:
        fillKey(current_);
        (void)engine_.btRead(handle_, rec);
        break;
      case 2: (void)engine_.btStart(handle_, rec); break;
      case 3: (void)engine_.btEnd(handle_, rec); break;
      case 4:
        for (int n = 1 + next() % 32; n > 0; --n) (void)engine_.btNext(handle_, rec);
        break;
      case 5:
        for (int n = 1 + next() % 32; n > 0; --n) (void)engine_.btPrev(handle_, rec);
        break;
      case 6:
        buildRecord();
        (void)engine_.btAdd(handle_, rec);
        break;
      case 7: (void)engine_.btDelete(handle_); break;
      case 8:
        buildRecord();
        (void)engine_.btWrite(handle_, rec);
        break;
      case 9: select(); break;
      case 10: engine_.btSync(handle_); break;
      case 11: (void)engine_.btCount(handle_); break;
      case 12: reopen(); break;
      case 13: iterate(); break;
      case 14: changeIndexes(true); break;
      case 15: changeIndexes(false); break;
      case 16: create(); break;
      default: truncateUnderneath(); break;
    }
  }

  store::StoreEngine& engine_;
  int handle_;
  std::string& base_;
  bool& truncated_;
  int created_ = 0;
  std::span<const std::uint8_t> script_;
  std::vector<std::uint8_t> record_;
  int current_ = 0;
};

}  // namespace

int runScript(store::StoreEngine& engine, int handle, std::string& base, std::span<const std::uint8_t> script,
              bool& truncated) {
  return ScriptRun(engine, handle, base, script, truncated).run();
}

}  // namespace orbilo::storefuzz
