#pragma once
// How one fuzz input stands for a store and what to do with it:
//
// | Bytes         | Contents                                                |
// |---------------|---------------------------------------------------------|
// | 1             | number of index files k - 1 (taken modulo 10)           |
// | 2             | injected fault (little-endian): 0 none, else bit 0 =    |
// |               | partial write, the rest = which changing call fails     |
// | 2 + n         | data file: length n (little-endian), then its bytes     |
// | (2 + n) * k   | index files 0 .. k-1, each the same way                 |
// | rest          | the operation script (fuzz_script.h)                    |
//
// A length beyond the end of the input takes what is there. The seeds are
// real stores written by the engine and joined the same way.
//
// The fault field is read only when fault injection is switched on
// (ORBILO_FUZZ_FAULTS=1, see faultsWanted); otherwise every input runs on
// the real file system, so a clean run and a faulty run share one corpus.

#include <cstdint>
#include <span>
#include <vector>

namespace orbilo::storefuzz {

struct FuzzCase {
  std::uint16_t fault = 0;                       // see the table; faultAt() and partialFault() decode it
  std::vector<std::vector<std::uint8_t>> files;  // data file first, then index 0, 1, ...
  std::vector<std::uint8_t> script;

  [[nodiscard]] std::uint32_t faultAt() const { return fault >> 1; }
  [[nodiscard]] bool partialFault() const { return (fault & 1) != 0; }
};

[[nodiscard]] FuzzCase splitInput(std::span<const std::uint8_t> input);
// Whether ORBILO_FUZZ_FAULTS asks for the injected faults ("1").
[[nodiscard]] bool faultsWanted();
[[nodiscard]] std::vector<std::uint8_t> joinInput(const FuzzCase& c);

}  // namespace orbilo::storefuzz
