#pragma once
// What the OK button of "Termindatei" makes of the typed name.
//
// The typed text becomes a store name in four steps: blanks around it are
// dropped; a text with a wildcard is not a name (the list still shows a
// pattern); the extension is cut off, but only in the file-name part, so a
// directory with a dot in its name stays whole; the address file is never
// opened as an appointment file. The store name is the current directory,
// the host separator (unless the directory already ends with one, as the
// root does) and the name.

#include <string>
#include <string_view>

namespace orbilo::appointments {

inline constexpr std::string_view kAppointmentPattern = "*.dt";
inline constexpr int kFileNameFieldLimit = 80;  // characters of the edit field

enum class NameVerdict {
  Accepted,     // name holds the file name without extension
  Wildcard,     // "?" or "*": silently ignored, the dialog stays open
  AddressFile,  // "adressen" in any case: silently ignored
  Empty,        // nothing left once blanks and extension are gone
  TooLong,      // more than the field's 80 characters: refused, not cut
};

struct TypedName {
  NameVerdict verdict = NameVerdict::Empty;
  std::string name;  // as typed (blanks dropped, extension cut)
};

// Steps 1 to 4 of OK: trim, refuse wildcards, cut the extension, refuse
// "adressen". A text longer than the field holds is refused as a whole.
[[nodiscard]] TypedName appointmentNameFrom(std::string_view typed);

// The directory (as shown in the dialog) joined with the name by the host
// separator; no second separator after a directory that ends with one. A
// name that is a whole path already stays as it is.
[[nodiscard]] std::string storeNameFor(std::string_view directory, std::string_view name);

// "[AddItem(%s%s,%s,%s%s%s,%d)]" for a new appointment file: the item runs
// the file, is titled with its upper-case name and takes icon 1 of the
// program file.
[[nodiscard]] std::string newFileLauncherCommand(std::string_view storeName, std::string_view fileTitle,
                                                 std::string_view programDrive, std::string_view programDir,
                                                 std::string_view programBaseName);

}  // namespace orbilo::appointments
