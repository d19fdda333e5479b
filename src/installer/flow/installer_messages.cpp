// The error window and the critical-error question.
#include <array>
#include <cctype>
#include <cerrno>

#include "installer/flow/installer.h"
#include "installer/flow/screen_text.h"
#include "installer/textwindows/char_sets.h"
#include "installer/textwindows/input_box.h"

namespace orbilo::installer {
namespace {

// Both texts stay in UTF-8 here and go through screenText only when they are drawn.
struct ErrorLines {
  const char* first;   // UTF-8
  const char* second;  // UTF-8, nullptr: none
};

// Index = error number - 1. "%s" in error 4 is the archive's name.
constexpr std::array<ErrorLines, 4> kErrors{{
    {"Das Laufwerk kann nicht angesprochen werden!", nullptr},
    {"Das Laufwerk hat nicht genügend Platz!", "Die Installation benötigt mindestens 1.0 MB"},
    {"Verzeichnis konnte nicht angelegt werden!", "Die Installation wird abgebrochen!"},
    {"Das Archiv %s konnte nicht entpackt werden!", "Die Installation wird abgebrochen!"},
}};

constexpr std::uint8_t kErrorAttribute = 0x4F;
// Ends in two blanks on purpose: the first separates the words, the second is the slot that
// askCritical overwrites with the drive letter.
constexpr const char* kCriticalPrompt = "Fehler bei Zugriff auf Laufwerk  ";
constexpr const char* kCriticalQuestion = ". Wiederholen (j/n) ?";
constexpr const char* kNotRecoverable = "Nicht behebbarer Zugriffsfehler !!!";

// Replaces the first "%s" only. A text without the mark comes back unchanged and the detail is
// dropped.
std::string withDetail(std::string text, const std::string& detail) {
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, detail);
  return text;
}

}  // namespace

// False when the error window cannot be opened: the installer then ends.
bool Installer::showError(InstallError error, const std::string& detail) {
  // Error numbers 1 to 4 map to indexes 0 to 3 with no range check, so a new InstallError value
  // needs its row in kErrors at the matching place.
  const ErrorLines& lines = kErrors[static_cast<std::size_t>(static_cast<int>(error) - 1)];
  TextWindow& window = windows_.error;
  if (screen_.openWindow(window) != 0) return false;
  screen_.drawFrame(window);
  screen_.clearWindow(window);
  // The detail is merged in before the conversion, so characters of an archive name that the code
  // page lacks show as "?".
  screen_.writeInWindow(window, 2, 1, screenText(withDetail(lines.first, detail)), kErrorAttribute);
  if (lines.second != nullptr) screen_.writeInWindow(window, 2, 2, screenText(lines.second), kErrorAttribute);
  (void)screen_.readKey();  // any key closes the message
  screen_.closeWindow(window);
  return true;
}

// Turns a critical error into retry or fail. Errors that are not from a disk get no question: a
// line is written at the top left and the answer is fail at once.
console::CriticalAnswer Installer::askCritical(const console::CriticalError& error) {
  if (!error.isDisk) {
    screen_.putText(1, 1, kNotRecoverable, 0x70);
    return console::CriticalAnswer::fail;
  }
  std::string prompt = kCriticalPrompt;
  // The cast to unsigned char is needed because std::toupper is undefined for negative char
  // values.
  prompt.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(error.driveLetter)));
  prompt += kCriticalQuestion;
  // The answer is preset to "j", so confirming it unchanged means retry.
  std::string answer = "j";
  const auto key = inputBox(screen_, windows_.critical, prompt, answer, 1, 1, charsets::kYesNo, "\r");
  // Retry needs both a key from the box and the answer "j"; an empty result counts as fail.
  return (key && answer == "j") ? console::CriticalAnswer::retry : console::CriticalAnswer::fail;
}

}  // namespace orbilo::installer
