#pragma once
// What a print job prints: the range, the rows, the object, the layout and
// the list's options, taken from the print dialog when OK is pressed (or
// from a command line), so the layouts never read a dialog's controls.

#include <string>
#include <vector>

#include "calendar/week_rule.h"
#include "records/appointments/record_keys.h"

namespace orbilo::printing {

enum class PrintLayout { List, FoldSheet };

struct PrintRequest {
  std::string from;       // first day, dd.mm.yyyy (a real date)
  std::string to;         // last day, dd.mm.yyyy, not before from
  std::vector<int> rows;  // indexes into the slot labels, ascending; 0 is the topic row "Thema"
  int object = appointments::kFirstObject;  // 851..855, or kAllObjects (856) for all of them
  PrintLayout layout = PrintLayout::List;
  bool notes = false;      // list: print the notes
  bool birthdays = false;  // list: print the day's birthdays
  bool allTimes = false;   // list: print every row, empty ones too
  calendar::WeekRule weekRule = calendar::WeekRule::FirstJanuary;
  // The footer of every page: "Seite n · file · gedruckt am date". No footer
  // when both are empty.
  std::string fileName;
  std::string printedOn;  // dd.mm.yyyy
  // What the printer dialog chose: copies and the paper (A4 unless chosen).
  int copies = 1;
  double paperWidthMm = 210;
  double paperHeightMm = 297;
};

// At most this many rows fit a fold-sheet day block.
inline constexpr int kFoldSheetMaxRows = 26;

}  // namespace orbilo::printing
