#pragma once
// The appointment-file workload: N appointment records of 196 bytes laid out
// as the planner lays them out, keys at (136, 29) and (166, 29).
//
// Appointment i is (day, object, slot) from 1000-odd consecutive days from
// 2024-01-01, the five objects 0851..0855 and the 20 half-hour slots
// 08.00..17.30, so every (day, object) pair has 20 appointments.
//   key 0 = yyyymmdd + object + slot label          (17 bytes, NUL padded)
//   key 1 = object + yyyymmdd + weekday, slot index, priority, 0
// The order is shuffled with a fixed seed; the probes are fixed too.

#include <array>
#include <cstdint>
#include <vector>

namespace orbilo::storebench {

inline constexpr int kRecordSize = 196;
inline constexpr int kKey0Offset = 136;
inline constexpr int kKey1Offset = 166;
inline constexpr int kKeyLength = 29;
inline constexpr int kSlotsPerDay = 20;
inline constexpr int kObjects = 5;
inline constexpr int kDayPrefix = 12;  // yyyymmdd + object: the day scan's prefix of key 0

using Record = std::array<std::uint8_t, kRecordSize>;

struct Workload {
  std::vector<Record> records;           // in insertion (shuffled) order
  std::vector<std::uint32_t> readOrder;  // indexes into records, all of them, shuffled again
  // (day, object) pairs that exist
  std::vector<std::array<std::uint8_t, kDayPrefix>> dayProbes;
  std::vector<std::uint32_t> deleteOrder;  // 10 % of the records, distinct
};

[[nodiscard]] Workload makeWorkload(std::uint32_t n, std::uint32_t dayScans, std::uint32_t seed);

// The code of object 0 .. kObjects - 1 ("0851" ...), the first bytes of its key 1.
[[nodiscard]] std::array<std::uint8_t, 4> objectCode(int object);

// The bytes of a key field up to its first NUL: the part the store compares.
[[nodiscard]] std::vector<std::uint8_t> significantKey(const Record& r, int offset);

}  // namespace orbilo::storebench
