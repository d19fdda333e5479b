#pragma once
// Names shown beside dates. These exact texts appear in dialogs, prints and
// sorted lists; keep their spelling and padding ("Maerz" with ae, weekday
// names blank-padded to 10 characters).

#include <array>
#include <string_view>

namespace orbilo::calendar {

// Indexed by weekday, 0 = Monday ... 6 = Sunday.
// clang-format off
inline constexpr std::array<std::string_view, 7> weekdayShortNames = {
    "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
// clang-format on

// Indexed by weekday, each exactly 10 characters.
// clang-format off
inline constexpr std::array<std::string_view, 7> weekdayNames = {
    "Montag    ", "Dienstag  ", "Mittwoch  ", "Donnerstag",
    "Freitag   ", "Samstag   ", "Sonntag   "};
// clang-format on

// Indexed by month minus 1.
inline constexpr std::array<std::string_view, 12> monthNames = {
    "Januar", "Februar", "Maerz",     "April",   "Mai",      "Juni",
    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// Days per month of a common year, indexed by month minus 1; February has
// 29 in a leap year (DateCalc::monthLength).
// clang-format off
inline constexpr std::array<int, 12> commonMonthLengths = {31, 28, 31, 30, 31, 30,
                                                           31, 31, 30, 31, 30, 31};
// clang-format on

}  // namespace orbilo::calendar
