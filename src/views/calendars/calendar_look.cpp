/*
 * Collects colours and today's date into one CalendarLook for painting. The background is taken
 * first because the ink is chosen against it.
 */
#include "views/calendars/calendar_look.h"

#include "appstate/app_state.h"
#include "views/colours/calendar_palette.h"
#include "views/colours/readable_ink.h"

namespace orbilo::views {

std::string todayDateText(const shell::AppState& state) {
  std::string today;
  (void)calendar::DateCalc::todayText(state.clock, today);  // left empty when it fails; callers parse it
  return today;
}

CalendarLook calendarLook(const shell::AppState& state, const QWidget& canvas) {
  CalendarLook look;
  look.background = canvas.palette().color(canvas.backgroundRole());
  look.ink = readableInk(canvas.palette().color(canvas.foregroundRole()), look.background);
  look.dayColours = {paletteColor(state, kSundayEntry), paletteColor(state, kWeekdayEntry),
                     paletteColor(state, kHolidayEntry)};
  calendar::DateCalc probe;
  const std::string today = todayDateText(state);
  // todayDateText() passes a failure on as empty text, so the text is tested before it is
  // converted; if parse() rejects it, `look.today` keeps its default.
  if (probe.parse(today) >= 0) look.today = dayOfDateText(today);
  return look;
}

}  // namespace orbilo::views
