#pragma once
// Menu ids of the calendar windows (frozen: the help pages and the tests use
// them) and their help contexts.

namespace orbilo::views {

inline constexpr int kCmdCloseView = 1;
inline constexpr int kCmdViewColours = 410;
inline constexpr int kCmdShowDayOfYear = 411;
inline constexpr int kCmdShowHolidayNames = 412;
inline constexpr int kCmdMonthForward = 430;
inline constexpr int kCmdMonthBack = 431;
inline constexpr int kCmdYearForward = 432;
inline constexpr int kCmdYearBack = 433;
inline constexpr int kCmdViewHolidays = 438;
inline constexpr int kCmdHelpTopic = 501;
inline constexpr int kCmdHelpIndex = 502;
inline constexpr int kCmdHelpOnHelp = 503;

inline constexpr int kYearCalendarHelpContext = 110;
inline constexpr int kMonthCalendarHelpContext = 113;
inline constexpr int kHolidayListHelpContext = 115;

}  // namespace orbilo::views
