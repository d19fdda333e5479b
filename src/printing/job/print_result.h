#pragma once
// How a print job ended, and the German texts the user is told. The codes
// are the old printing system's: 1 printed, 0 no printer, -1 .. -5 the
// errors below; the message "Druckerfehler: %0.60s!" carries the text.

#include <string>

namespace orbilo::printing {

enum PrintCode : int {
  kPrinted = 1,
  kNoPrinter = 0,
  kGeneralError = -1,
  kCancelled = -2,
  kSpoolerCancelled = -3,
  kDiskFull = -4,
  kOutOfMemory = -5,
};

struct PrintResult {
  int code = kPrinted;
  int pages = 0;
  std::string detail;  // what the system said, where it said anything
};

// "Allgemeiner Fehler", "Abbruch durch Benutzer", ... for codes -1 .. -5.
[[nodiscard]] std::string printErrorText(int code);
// "Druckerfehler: <text, at most 60 characters>!" (the text is the detail
// when there is one, else the code's text).
[[nodiscard]] std::string printerErrorMessage(const PrintResult& result);

inline constexpr const char* kPrintCaption = "Orbilo druckt..";

}  // namespace orbilo::printing
