/*
 * Cuts a byte string into a FuzzCase and packs one back into the same layout; splitting takes from
 * the front of a shrinking view, so the order of the reads is the format, and short input yields
 * fewer bytes or zeros, never an error.
 */
#include "fuzz_input.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace orbilo::storefuzz {
namespace {

std::vector<std::uint8_t> take(std::span<const std::uint8_t>& in, std::size_t n) {
  n = std::min(n, in.size());
  std::vector<std::uint8_t> out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
  in = in.subspan(n);
  return out;
}

std::size_t takeLe16(std::span<const std::uint8_t>& in) {
  const auto bytes = take(in, 2);
  return bytes.size() < 2 ? 0 : static_cast<std::size_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

FuzzCase splitInput(std::span<const std::uint8_t> input) {
  FuzzCase c;
  const auto head = take(input, 1);
  // Yields 1 to 10 indexes: a head byte of 23 gives 1 + 3 = 4, so five files are read.
  const std::size_t indexes = head.empty() ? 1 : 1 + head[0] % 10;
  c.fault = static_cast<std::uint16_t>(takeLe16(input));
  for (std::size_t i = 0; i < 1 + indexes; ++i) c.files.push_back(take(input, takeLe16(input)));
  c.script.assign(input.begin(), input.end());
  return c;
}

bool faultsWanted() {
  const char* v = std::getenv("ORBILO_FUZZ_FAULTS");
  return v != nullptr && std::string(v) == "1";
}

std::vector<std::uint8_t> joinInput(const FuzzCase& c) {
  std::vector<std::uint8_t> out;
  // Undoes the 1 + head % 10 of splitInput: three files give 1. The case must hold the data file
  // and at least one index.
  out.push_back(static_cast<std::uint8_t>(c.files.size() - 2));
  out.push_back(static_cast<std::uint8_t>(c.fault));
  out.push_back(static_cast<std::uint8_t>(c.fault >> 8));
  for (const auto& f : c.files) {
    const std::size_t n = std::min<std::size_t>(f.size(), 0xFFFF);
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.insert(out.end(), f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n));
  }
  out.insert(out.end(), c.script.begin(), c.script.end());
  return out;
}

}  // namespace orbilo::storefuzz
