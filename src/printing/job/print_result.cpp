#include "printing/job/print_result.h"

#include "platform/codec/codec.h"

namespace orbilo::printing {

std::string printErrorText(int code) {
  switch (code) {
    case kCancelled: return "Abbruch durch Benutzer";
    case kSpoolerCancelled: return "Abbruch durch SPOOLER";
    case kDiskFull: return "TMP-Verzeichnis ist voll";
    case kOutOfMemory: return "Zu wenig Arbeitsspeicher";
    // kPrinted and kNoPrinter have no text of their own and would land here too.
    default: return "Allgemeiner Fehler";
  }
}

std::string printerErrorMessage(const PrintResult& result) {
  std::string text =
      result.detail.empty() || result.code == kCancelled ? printErrorText(result.code) : result.detail;
  // The message ends with its own "!": a reason's full stop would make ".!".
  while (!text.empty() && text.back() == '.') text.pop_back();
  // At most 60 characters, counted as characters, not bytes.
  if (auto decoded = codec::decodeUtf8(text); decoded && decoded->size() > 60)
    text = codec::encodeUtf8(decoded->substr(0, 60));
  return "Druckerfehler: " + text + "!";
}

}  // namespace orbilo::printing
