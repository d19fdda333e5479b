// One fixed sequence of store operations, for comparing the files that two
// builds of the engine write: creates, adds, changes, deletes (enough of
// each to split and merge index pages), an index added and one removed,
// and a repair of a store left marked open.
//
// replay_driver DIR: runs the sequence in DIR (the stores' names are
// relative, so the paths recorded in the headers are the same wherever DIR
// lies). Exit 0 done, 1 a call gave an unexpected result (named on stderr).
//
// Built against the engine of the tree and against an earlier one, so it
// uses only the engine's public calls and the file format's open mark.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/engine/store_engine.h"

namespace {

using orbilo::store::StoreEngine;

constexpr int kRecordSize = 64;
// The open mark: a 16-bit little-endian word at this offset of every store
// file's header (the file format, which both engines share).
constexpr off_t kOpenMarkOffset = 89;
using Record = std::array<std::uint8_t, kRecordSize>;

// btSelect gives 0 when no record is current (after deleting the last one).
bool selected(int got, int step) {
  if (got >= 0) return true;
  std::fprintf(stderr, "btSelect (step %d): %d\n", step, got);
  return false;
}

bool expect(int got, int want, const char* what, int step) {
  if (got == want) return true;
  std::fprintf(stderr, "%s (step %d): %d, expected %d\n", what, step, got, want);
  return false;
}

// A fixed pseudo-random sequence, the same in every build.
struct Sequence {
  std::uint32_t state;
  std::uint32_t next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
};

// Key 0: 12 digits at 0 (distinct with `unique`); key 1: 8 letters at 12,
// from few values so that equal keys abound; filler after them.
Record makeRecord(Sequence& seq, std::uint32_t serial) {
  Record r{};
  std::snprintf(reinterpret_cast<char*>(r.data()), 13, "%06u%06u", seq.next() % 1000000u, serial % 1000000u);
  const std::uint32_t group = seq.next() % 37;
  std::snprintf(reinterpret_cast<char*>(r.data() + 12), 9, "grp%05u", group);
  for (int i = 20; i < kRecordSize; ++i)
    r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('a' + (serial + i) % 26);
  r[kRecordSize - 1] = 0;
  return r;
}

// Sets the open mark of a file, as a program killed after its first change
// leaves it.
bool markOpen(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const std::uint8_t mark[2] = {1, 0};
  const bool ok = ::pwrite(fd, mark, 2, kOpenMarkOffset) == 2;
  return ::close(fd) == 0 && ok;
}

bool fillAndThin(StoreEngine& engine, int handle, Sequence& seq, std::vector<Record>& live, int adds,
                 int changes, int deletes, std::uint32_t& serial) {
  int step = 0;
  for (int i = 0; i < adds; ++i, ++step) {
    live.push_back(makeRecord(seq, serial++));
    if (!expect(engine.btAdd(handle, live.back().data()), 1, "btAdd", step)) return false;
    if (i % 997 == 0 && !expect(engine.btSync(handle), 1, "btSync", step)) return false;
  }
  for (int i = 0; i < changes && !live.empty(); ++i, ++step) {
    Record& r = live[seq.next() % live.size()];
    if (!selected(engine.btSelect(handle, 0), step)) return false;
    Record probe = r;
    if (!expect(engine.btRead(handle, probe.data()), 1, "btRead before btWrite", step)) return false;
    r = makeRecord(seq, serial++);
    if (!expect(engine.btWrite(handle, r.data()), 1, "btWrite", step)) return false;
  }
  for (int i = 0; i < deletes && !live.empty(); ++i, ++step) {
    const std::size_t at = seq.next() % live.size();
    // Half the deletes find the record through key 1's equal keys.
    const int index = static_cast<int>(seq.next() % 2);
    if (!selected(engine.btSelect(handle, index), step)) return false;
    Record probe = live[at];
    if (index == 0) {
      if (!expect(engine.btRead(handle, probe.data()), 1, "btRead before btDelete", step)) return false;
    } else {
      int r = engine.btRead(handle, probe.data());
      for (std::size_t tries = 0; r == 1 && std::memcmp(probe.data(), live[at].data(), kRecordSize) != 0;
           ++tries) {
        if (tries > live.size()) return expect(0, 1, "record not met among its equal keys", step);
        r = engine.btNext(handle, probe.data());
      }
      if (!expect(r, 1, "btRead/btNext before btDelete", step)) return false;
    }
    if (!expect(engine.btDelete(handle), 1, "btDelete", step)) return false;
    live[at] = live.back();
    live.pop_back();
  }
  return true;
}

bool run() {
  std::uint32_t serial = 1;
  Sequence seq{19940401};
  {
    StoreEngine engine;
    const std::int16_t keys[] = {0, 12, 12, 8, -1};
    if (!expect(engine.btCreate("dup", kRecordSize, keys, true), 1, "btCreate dup", 0)) return false;
    const int h = engine.btOpen("dup");
    if (!expect(h > 0 ? 1 : 0, 1, "btOpen dup", 0)) return false;
    std::vector<Record> live;
    if (!fillAndThin(engine, h, seq, live, 5000, 800, 3500, serial)) return false;
    if (!expect(engine.btAddInx(h, 20, 10), 1, "btAddInx", 0)) return false;
    if (!fillAndThin(engine, h, seq, live, 700, 200, 300, serial)) return false;
    if (!expect(engine.btDelInx(h, 1), 1, "btDelInx", 0)) return false;
    if (!expect(engine.btClose(h), 1, "btClose dup", 0)) return false;
  }
  for (const char* name : {"dup.dt", "dup.nx0", "dup.nx1"})
    if (!markOpen(name)) return expect(0, 1, "marking the store open", 0);
  {
    StoreEngine engine;
    if (!expect(engine.btRepair("dup"), 1, "btRepair", 0)) return false;
    const int h = engine.btOpen("dup");
    if (!expect(h > 0 ? 1 : 0, 1, "btOpen after repair", 0)) return false;
    std::vector<Record> live;
    if (!fillAndThin(engine, h, seq, live, 600, 0, 250, serial)) return false;
    if (!expect(engine.btClose(h), 1, "btClose after repair", 0)) return false;
  }
  {
    StoreEngine engine;
    const std::int16_t keys[] = {0, 12, -1};
    if (!expect(engine.btCreate("uniq", kRecordSize, keys, false), 1, "btCreate uniq", 0)) return false;
    const int h = engine.btOpen("uniq");
    if (!expect(h > 0 ? 1 : 0, 1, "btOpen uniq", 0)) return false;
    std::vector<Record> live;
    if (!fillAndThin(engine, h, seq, live, 3000, 300, 2600, serial)) return false;
    if (!expect(engine.btClose(h), 1, "btClose uniq", 0)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: replay_driver DIR (an existing directory)\n");
    return 2;
  }
  return run() ? 0 : 1;
}
