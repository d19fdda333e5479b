#pragma once
// The program's coded messages. Codes are raised all over the planner
// (dates, time division, objects, fixed appointments, printing, addresses);
// one table keeps their wording in one place. The codes are the program's
// own; never renumber them.

#include <string_view>

namespace orbilo::dialogkit {

enum MessageCode : int {
  kCodeInvalidDate = 10,
  kCodeInvalidDateAlt = 15,
  kCodeNoSlotsForPrint = 20,
  kCodeNoSlots = 30,
  kCodeNoTitle = 35,
  kCodeOverlap = 40,
  kCodeFixedOk = 50,
  kCodeNoRecord = 60,
  kCodeEntryExists = 70,
  kCodeSlotCountRange = 80,
  kCodeNoTimeDivision = 90,
  kCodeNoWeekday = 92,
  kCodeNoObject = 94,
  kCodeNoFile = 98,
};

// The German text of a code; any code not in the table gives
// "Unbekannter Fehler !".
[[nodiscard]] std::string_view codeMessageText(int code);

// True for the codes that report a success rather than a fault: they are
// shown with the information icon, not the exclamation mark.
[[nodiscard]] bool codeMessageIsGoodNews(int code);

}  // namespace orbilo::dialogkit
