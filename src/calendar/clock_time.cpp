// Clock times hours.minutes, computed on whole minutes.
//
// Taken literally in floating point, h * 60 + (t - h) * 100 lands just below
// or above whole numbers (8.45 gives 524.99999...), and carrying such values
// back gave wrong sums (0.03 + 0.56 = 1.00) and wrong negative differences
// (-0.60 for -1.00) that even changed with compiler flags. Rounding to the
// nearest whole minute first and building every result from whole minutes
// keeps all documented results and makes them exact.

#include <cmath>

#include "calendar/date_calc.h"

namespace orbilo::calendar {
namespace {

// Beyond this magnitude a value is no clock time; it counts as zero rather
// than overflowing the whole-minute integer.
constexpr double limit = 1e12;

std::int64_t wholeMinutes(double clockTime) {
  if (!std::isfinite(clockTime) || std::fabs(clockTime) > limit) return 0;
  const double hours = std::trunc(clockTime);
  return std::llround(hours * 60.0 + (clockTime - hours) * 100.0);
}

std::int64_t roundedMinutes(double minutes) {
  if (!std::isfinite(minutes) || std::fabs(minutes) > limit * 60.0) return 0;
  return std::llround(minutes);
}

double fromWholeMinutes(std::int64_t minutes) {
  const std::int64_t magnitude = minutes < 0 ? -minutes : minutes;
  const std::int64_t hours = magnitude / 60;  // whole hours; the rest are the minutes after the point
  const double value = static_cast<double>(hours) + static_cast<double>(magnitude % 60) / 100.0;
  return minutes < 0 ? -value : value;
}

}  // namespace

double DateCalc::timeToMinutes(double clockTime) { return static_cast<double>(wholeMinutes(clockTime)); }

long DateCalc::minutesOf(double clockTime) { return std::lround(timeToMinutes(clockTime)); }

double DateCalc::minutesToTime(double minutes) { return fromWholeMinutes(roundedMinutes(minutes)); }

double DateCalc::addTimes(double clockTime, double duration) {
  return fromWholeMinutes(wholeMinutes(clockTime) + wholeMinutes(duration));
}

double DateCalc::timeDifference(double a, double b) {
  return fromWholeMinutes(wholeMinutes(b) - wholeMinutes(a));
}

}  // namespace orbilo::calendar
