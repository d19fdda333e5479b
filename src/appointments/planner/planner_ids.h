#pragma once
// Control and command ids of the day planner "TERMINPLANER" and its menu
// "TMENU". Controls carry the object name "id<N>" (control_id.h); a button
// and the menu item with the same number run the same command.
// Frozen: tests, the dialogs and the settings' menu marks use these numbers.

namespace orbilo::planner {

// Controls.
inline constexpr int kDateField = 411;
inline constexpr int kWeekdayName = 870;
inline constexpr int kWeekNumber = 871;
inline constexpr int kWeekLabel = 872;
inline constexpr int kDayOfYear = 1000;
inline constexpr int kDayLabel = 1001;
inline constexpr int kClock = 1003;
inline constexpr int kObjectBox = 880;
inline constexpr int kRowList = 851;
inline constexpr int kFrameObject = 257;
inline constexpr int kFrameDisplay = 104;

// Navigation buttons.
inline constexpr int kDayBack = 252;
inline constexpr int kDayForward = 253;
inline constexpr int kWeekBack = 435;
inline constexpr int kWeekForward = 434;
inline constexpr int kMonthBack = 437;
inline constexpr int kMonthForward = 436;
inline constexpr int kYearBack = 515;
inline constexpr int kYearForward = 516;
inline constexpr int kToday = 439;

// Commands (buttons and menu items).
inline constexpr int kCmdClose = 2;
inline constexpr int kCmdOpenFile = 100;
inline constexpr int kCmdFixedAppointments = 101;
inline constexpr int kCmdObjects = 102;
inline constexpr int kCmdPrint = 103;
inline constexpr int kCmdAlarmOff = 105;
inline constexpr int kCmdAlarmOn = 106;
inline constexpr int kCmdInfo = 109;
inline constexpr int kCmdQuit = 111;
inline constexpr int kCmdAllSlots = 151;
inline constexpr int kCmdWidth2 = 152;
inline constexpr int kCmdWidth8 = 158;
inline constexpr int kCmdSearchOn = 175;
inline constexpr int kCmdSearchOff = 176;
// Ours: the week-number rule (profile entry, not a settings-block flag).
inline constexpr int kCmdIsoWeeks = 177;
inline constexpr int kCmdStartAtLogin = 178;  // the autostart entry, not a settings flag
// Ours: iCalendar exchange with other calendars (ical_exchange.h).
inline constexpr int kCmdExportIcs = 190;
inline constexpr int kCmdImportIcs = 191;
inline constexpr int kCmdSync = 192;          // the calendar sync, planner_sync.h
inline constexpr int kCmdSyncSettings = 193;  // its settings dialog
inline constexpr int kCmdDelete = 251;
inline constexpr int kCmdEntry = 259;
inline constexpr int kCmdColoursButton = 270;
inline constexpr int kCmdTimeDivision = 271;
inline constexpr int kCmdAddresses = 296;
inline constexpr int kCmdOverviewMenu = 301;
inline constexpr int kCmdColours = 410;
inline constexpr int kCmdHolidays = 438;
inline constexpr int kCmdAddressExport = 500;
inline constexpr int kCmdOverview = 600;
inline constexpr int kCmdYearCalendar = 601;
inline constexpr int kCmdMonthCalendar = 602;
inline constexpr int kCmdHelp = 998;

// The private message "date changed" that calendars send the planner.
inline constexpr int kDateChangedMessage = 94;

// Help context of the day planner in "orbilo.hlp".
inline constexpr int kPlannerHelpContext = 102;

}  // namespace orbilo::planner
