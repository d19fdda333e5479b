#pragma once
// The settings records of an appointment file: fixed keys, values at fixed
// offsets of an AppointmentRecord.
//
//   KEY               CONTENTS
//   "**ZEITRAUM"      three clock texts of at most 7 characters: slot length at
//                     offset 0, start of day at 17, end of day at 166
//   "$AUSGESCHALTEN"  end of the last run: dateText yyyymmdd, timeText "%.2f"
//   "!LETZTERALARM"   last acknowledged alarm: dateText dd.mm.yyyy, timeText "%.2f"
//   "FARBCODES" ...   a colour: red at byte 0, green at 11, blue at 17 (raw bytes)
//
// Stored in files: never change a key or an offset.

#include <cstdint>
#include <string>
#include <string_view>

#include "records/appointments/appointment_record.h"

namespace orbilo::appointments {

inline constexpr std::string_view kTimeDivisionKey = "**ZEITRAUM";
inline constexpr std::string_view kLastRunKey = "$AUSGESCHALTEN";
inline constexpr std::string_view kLastAlarmKey = "!LETZTERALARM";

// Time division texts as the dialog shows them (" 1.00", "08.00", "17.00").
struct TimeDivisionTexts {
  std::string slotLength;
  std::string dayStart;
  std::string dayEnd;
  friend bool operator==(const TimeDivisionTexts&, const TimeDivisionTexts&) = default;
};
inline constexpr std::size_t kTimeDivisionTextMax = 7;
inline constexpr std::size_t kSlotLengthOffset = 0;
inline constexpr std::size_t kDayStartOffset = 17;
inline constexpr std::size_t kDayEndOffset = 166;
// The texts a file without "**ZEITRAUM" starts from.
[[nodiscard]] TimeDivisionTexts initialTimeDivisionTexts();

// Clears rec and writes the "**ZEITRAUM" record; each text is cut to 7 characters.
void makeTimeDivisionRecord(AppointmentRecord& rec, const TimeDivisionTexts& texts);
// The three texts of a "**ZEITRAUM" record (each read up to 7 characters).
[[nodiscard]] TimeDivisionTexts timeDivisionTextsOf(const AppointmentRecord& rec);

// Clears rec and writes "$AUSGESCHALTEN" (sortDay yyyymmdd) or
// "!LETZTERALARM" (dateText dd.mm.yyyy) with the clock time hours.minutes
// written "%.2f".
void makeLastRunRecord(AppointmentRecord& rec, std::string_view sortDay, double clockTime);
void makeLastAlarmRecord(AppointmentRecord& rec, std::string_view dateText, double clockTime);
// "%.2f" of a clock time (9.05, 17.45).
[[nodiscard]] std::string clockText(double clockTime);

// Colours.
enum class ColourSlot { Sunday, Weekday, Holiday };  // "FARBCODES", "FARBCODEW", "FARBCODEF"
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(Rgb, Rgb) = default;
};
inline constexpr std::size_t kRedOffset = 0;
inline constexpr std::size_t kGreenOffset = 11;
inline constexpr std::size_t kBlueOffset = 17;
[[nodiscard]] std::string_view colourKey(ColourSlot slot);
// (255,0,0), (200,200,200), (120,0,0): the colours of a file without the record.
[[nodiscard]] Rgb defaultColour(ColourSlot slot);
// Clears rec and writes the colour record.
void makeColourRecord(AppointmentRecord& rec, ColourSlot slot, Rgb colour);
[[nodiscard]] Rgb colourOf(const AppointmentRecord& rec);

}  // namespace orbilo::appointments
