#pragma once
// A large appointment file for the planner's benchmarks: 100000 appointments
// (five objects, ten slots a day, 2000 days from 01.01.2000) with a note on
// every fourth, a topic a day for object 851, 200 fixed appointments spread
// over the objects and "all objects", a time division 08.00..17.00, object
// names, and an address file with a birthday on every day of the year.
//
// The day that benchmarks ask for is kBusyDay: every slot of object 851 is
// taken there, and fixed appointments of 851 and of all objects fall on it.

#include <string>

namespace orbilo::bench {

inline constexpr const char* kBusyDay = "15.06.2004";  // a Tuesday
inline constexpr int kAppointments = 100000;
inline constexpr int kFixedAppointments = 200;

// Writes the files "bench.dt" (with its indexes) and "adressen" into `dir`
// unless "bench.dt" exists already. Returns false on a store failure.
[[nodiscard]] bool makeBigFiles(const std::string& dir);

}  // namespace orbilo::bench
