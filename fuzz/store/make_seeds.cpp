// Writes the seed corpus: stores made by the engine (an appointment file, a
// store without duplicates, an empty one, one with freed slots), each joined
// with a few operation scripts. Usage: store_fuzz_seeds CORPUS_DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "fuzz_input.h"
#include "store/engine/store_engine.h"
#include "tools/orbilo-store/store_check.h"

namespace {

namespace fs = std::filesystem;
using orbilo::store::StoreEngine;

struct Shape {
  const char* name;
  int size;
  std::vector<std::int16_t> keys;
  bool duplicates;
  int records;
  int deletes;
};

std::vector<std::uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool build(const std::string& base, const Shape& s, std::mt19937& rng) {
  StoreEngine e;
  if (e.btCreate(base, s.size, s.keys.data(), s.duplicates) != 1) return false;
  const int h = e.btOpen(base);
  if (h <= 0) return false;
  std::vector<std::uint8_t> rec(static_cast<std::size_t>(s.size));
  for (int i = 0; i < s.records; ++i) {
    for (auto& b : rec) b = static_cast<std::uint8_t>('a' + rng() % 6);
    if (e.btAdd(h, rec.data()) != 1) std::fprintf(stderr, "seed add: %s\n", e.btError().c_str());
  }
  for (int i = 0; i < s.deletes && e.btStart(h, rec.data()) == 1; ++i) {
    // A seed is any store: a step or delete that does not happen changes only which.
    for (int n = static_cast<int>(rng() % 5); n > 0; --n) (void)e.btNext(h, rec.data());
    (void)e.btDelete(h);
  }
  e.btClose(h);
  return true;
}

std::vector<std::uint8_t> randomScript(std::mt19937& rng) {
  std::vector<std::uint8_t> script(64 + rng() % 128);
  for (auto& b : script) b = static_cast<std::uint8_t>(rng());
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: store_fuzz_seeds CORPUS_DIR\n");
    return 2;
  }
  const fs::path corpus = argv[1];
  const fs::path work = corpus / "seed-work";
  fs::create_directories(work);
  const Shape shapes[] = {
      {"termine", 196, {136, 29, 166, 29, -1}, true, 60, 10},
      {"unique", 16, {0, 6, -1}, false, 120, 30},
      {"empty", 12, {2, 4, 6, 3, -1}, true, 0, 0},
      {"adressen", 445, {0, 27, 39, 25, 417, 27, -1}, true, 20, 19},
  };
  std::mt19937 rng(4711);
  int written = 0;
  for (const Shape& s : shapes) {
    // Named "s" as the fuzzer names every input's store, so that the header
    // names fit the files; one directory per shape.
    fs::create_directories(work / s.name);
    const std::string base = (work / s.name / "s").string();
    if (!build(base, s, rng)) {
      std::fprintf(stderr, "seed store %s could not be built\n", s.name);
      return 1;
    }
    // An unsound seed is still a useful input; the fuzzer's oracle only
    // holds the engine to stores that were sound before.
    if (!orbilo::storetools::checkStore(base).sound())
      std::fprintf(stderr, "seed store %s is not sound\n", s.name);
    orbilo::storefuzz::FuzzCase c;
    c.files.push_back(readFile(base + ".dt"));
    for (std::size_t k = 0; s.keys[2 * k] >= 0; ++k)
      c.files.push_back(readFile(base + ".nx" + std::to_string(k)));
    // Half the seeds fail one write or sync somewhere in their script.
    for (int n = 0; n < 4; ++n) {
      c.script = randomScript(rng);
      c.fault = n % 2 == 0 ? 0 : static_cast<std::uint16_t>(2 * (1 + rng() % 40) + n / 2);
      std::ofstream out(corpus / (std::string(s.name) + "-" + std::to_string(n)), std::ios::binary);
      const auto bytes = orbilo::storefuzz::joinInput(c);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ++written;
    }
  }
  fs::remove_all(work);
  std::printf("%d seeds written\n", written);
  return 0;
}
