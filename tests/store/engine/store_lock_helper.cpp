// A second program on a store, for the lock tests: one command per run.
//
//   hold BASE         open for writing, say "ready", close when stdin ends
//   hold-dirty BASE   the same with one record added and not yet flushed;
//                     flushes when stdin ends, then closes
//   add BASE N        open for writing, add N records (each flushed), close
//   saved BASE        open for writing, add one record and flush it, say
//                     "ready", close when stdin ends
//   rested BASE       the same, resting (btRest) after the flush
//   read BASE         open read-only, say "records R count C", close
//   hold-read BASE    open read-only, say "ready", close when stdin ends
//
// A refused open says "refused STATE HOLDER" (StoreState as a number, the
// holder's process id) and exits 3. Records are 32 bytes, keys (0,8) (8,8),
// as in the SmallStore fixture.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/engine/store_engine.h"

using orbilo::store::StoreEngine;

namespace {

constexpr int kSize = 32;

std::vector<std::uint8_t> recordFor(const std::string& key, int id) {
  std::vector<std::uint8_t> r(kSize, 0);
  std::memcpy(r.data(), key.data(), std::min<std::size_t>(key.size(), 8));
  const std::string tail = "p" + std::to_string(getpid()) + "-" + std::to_string(id);
  std::memcpy(r.data() + 16, tail.data(), std::min<std::size_t>(tail.size(), 16));
  return r;
}

int refused(const StoreEngine& engine) {
  std::printf("refused %d %ld\n", static_cast<int>(engine.lastOpen().state), engine.lastOpen().holder);
  std::fflush(stdout);
  return 3;
}

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void waitForStdinEnd() {
  char c;
  while (read(0, &c, 1) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  const std::string base = argv[2];
  StoreEngine engine;
  if (command == "hold-read") {
    const int h = engine.btOpenReadOnly(base);
    if (h <= 0) return refused(engine);
    say("ready");
    waitForStdinEnd();
    return engine.btClose(h) == 1 ? 0 : 1;
  }
  if (command == "read") {
    const int h = engine.btOpenReadOnly(base);
    if (h <= 0) return refused(engine);
    std::vector<std::uint8_t> buf(kSize);
    int records = 0;
    // A btNext that did not move (status -1) gives the last record again.
    for (int r = engine.btStart(h, buf.data()); r == 1 && engine.btStatus() != orbilo::store::kStatusEnd;
         r = engine.btNext(h, buf.data()))
      ++records;
    std::printf("records %d count %d\n", records, engine.btCount(h));
    return engine.btClose(h) == 1 ? 0 : 1;
  }
  const int h = engine.btOpen(base);
  if (h <= 0) return refused(engine);
  if (command == "hold" || command == "hold-dirty" || command == "saved" || command == "rested") {
    const bool dirty = command == "hold-dirty";
    const bool saved = command == "saved" || command == "rested";
    if (command != "hold" && engine.btAdd(h, recordFor("new", 0).data()) != 1) return 1;
    if (saved && engine.btSync(h) != 1) return 1;
    if (command == "rested" && engine.btRest(h) != 1) return 1;
    say("ready");
    waitForStdinEnd();
    if (dirty && engine.btSync(h) != 1) return 1;
  } else if (command == "add" && argc > 3) {
    const int n = std::stoi(argv[3]);
    for (int i = 0; i < n; ++i) {
      if (engine.btAdd(h, recordFor("k" + std::to_string(i % 50), i).data()) != 1 || engine.btSync(h) != 1) {
        std::printf("failed at %d: %s\n", i, engine.btError().c_str());
        return 1;
      }
    }
  } else {
    return 2;
  }
  return engine.btClose(h) == 1 ? 0 : 1;
}
