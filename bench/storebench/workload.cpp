/*
 * Builds appointment records and the orders in which a benchmark inserts, reads, probes and
 * deletes them. All random choices in makeWorkload come from one generator, so the sequence of the
 * draws is part of the result: one more shuffle or a moved one changes everything after it. The
 * two functions at the end give callers the key bytes for their lookups.
 */
#include "workload.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace orbilo::storebench {
namespace {

// Civil date of day d after 2024-01-01 (a Monday), without a date library.
void dateText(int d, char* out) {
  int y = 2024, m = 1, day = 1 + d;
  const auto monthLength = [](int year, int month) {
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return lengths[month - 1] + (month == 2 && leap ? 1 : 0);
  };
  // Takes off whole months until the day fits. For d = 60 day starts at 61, becomes 30 after
  // January and 1 after the leap February: 20240301.
  while (day > monthLength(y, m)) {
    day -= monthLength(y, m);
    if (++m == 13) m = 1, ++y;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, day);
  std::memcpy(out, text, 9);
}

Record makeRecord(std::uint32_t i) {
  // Splits the number like digits, slot fastest, so each i gives its own triple. i = 127 gives
  // slot 7, object 1, day 1: 11.30 for 0852 on 20240102.
  const int slot = static_cast<int>(i % kSlotsPerDay);
  const int object = static_cast<int>(i / kSlotsPerDay % kObjects);
  const int day = static_cast<int>(i / (kSlotsPerDay * kObjects));
  char date[9], label[16], code[16];
  dateText(day, date);
  std::snprintf(label, sizeof label, "%02d.%02d", 8 + slot / 2, slot % 2 * 30);
  std::snprintf(code, sizeof code, "%04d", 851 + object);
  Record r{};
  std::memcpy(&r[0], date, 8);
  std::memcpy(&r[11], label, 5);
  std::memcpy(&r[17], code, 4);
  std::snprintf(reinterpret_cast<char*>(&r[22]), 110, "Termin %u bei Objekt %s", i, code);
  char* key0 = reinterpret_cast<char*>(&r[kKey0Offset]);
  std::memcpy(key0, date, 8);
  std::memcpy(key0 + 8, code, 4);
  std::memcpy(key0 + 12, label, 5);
  std::uint8_t* key1 = &r[kKey1Offset];
  std::memcpy(key1, code, 4);
  std::memcpy(key1 + 4, date, 8);
  key1[12] = static_cast<std::uint8_t>(day % 7);
  key1[13] = static_cast<std::uint8_t>(slot + 1);
  key1[14] = static_cast<std::uint8_t>(160 + i % 4);
  return r;
}

}  // namespace

Workload makeWorkload(std::uint32_t n, std::uint32_t dayScans, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> ids(n);
  for (std::uint32_t i = 0; i < n; ++i) ids[i] = i;
  std::shuffle(ids.begin(), ids.end(), rng);
  Workload w;
  w.records.reserve(n);
  for (std::uint32_t id : ids) w.records.push_back(makeRecord(id));
  w.readOrder.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) w.readOrder[i] = i;
  std::shuffle(w.readOrder.begin(), w.readOrder.end(), rng);
  // A prefix of a permutation, hence no index twice; below ten records it is empty.
  w.deleteOrder.assign(w.readOrder.begin(), w.readOrder.begin() + n / 10);
  std::shuffle(w.deleteOrder.begin(), w.deleteOrder.end(), rng);
  // The test of n keeps the modulo below from dividing by zero. A pair may be drawn more than
  // once.
  for (std::uint32_t s = 0; s < dayScans && n > 0; ++s) {
    std::array<std::uint8_t, kDayPrefix> probe{};
    const Record& r = w.records[rng() % n];
    std::memcpy(probe.data(), &r[kKey0Offset], kDayPrefix);
    w.dayProbes.push_back(probe);
  }
  return w;
}

std::array<std::uint8_t, 4> objectCode(int object) {
  char code[16];
  std::snprintf(code, sizeof code, "%04d", 851 + object);
  std::array<std::uint8_t, 4> out{};
  std::memcpy(out.data(), code, out.size());
  return out;
}

std::vector<std::uint8_t> significantKey(const Record& r, int offset) {
  const std::uint8_t* begin = &r[static_cast<std::size_t>(offset)];
  // Without a NUL the whole 29 bytes count. Key 1 of a Monday has weekday 0 and so ends after 12
  // bytes.
  const std::uint8_t* end = std::find(begin, begin + kKeyLength, 0);
  return {begin, end};
}

}  // namespace orbilo::storebench
