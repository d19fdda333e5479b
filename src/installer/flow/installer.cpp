/*
 * Runs the installation form from the opening text to the final screen. showStart prepares the
 * windows and default values, then run edits one field at a time and lets the key that ended the
 * edit choose the next step. The field texts live in fields_, which the editor changes in place
 * and the drive check, the drawing and the installation read. The set-up program is not started
 * here: its command is handed back in the outcome for the caller to run.
 */
#include "installer/flow/installer.h"

#include <cerrno>

#include "installer/flow/screen_text.h"
#include "installer/flow/text_viewer.h"
#include "platform/codec/ascii_case.h"

namespace orbilo::installer {
namespace keys = console::keys;

namespace {

constexpr std::uint8_t kStartBlank = 0x08;
constexpr std::uint8_t kEndBlank = 0x02;

struct FormText {
  int dx, dy;
  const char* text;  // UTF-8
  std::uint8_t attribute;
};

// The fixed texts of the form window; " :\" puts ":\" behind the drive letter.
constexpr std::array<FormText, 3> kFormTexts{{
    {1, 1, "Laufwerk Verzeichnis           Windowsgruppe        ", 0x3E},
    {1, 2, " :\\", 0x3F},
    {12, 4, "   <F2> Installation starten      <ESC> beenden   ", 0x3F},
}};

}  // namespace

Installer::Installer(TextScreen& screen, InstallerHost& host, console::CriticalErrorHook& hook,
                     InstallerSettings settings)
    : screen_(screen), host_(host), hook_(hook), settings_(std::move(settings)) {}

// The handler set in showStart captures this, so it must be taken out before the object goes.
Installer::~Installer() { hook_.install(nullptr); }

bool Installer::showStart() {
  if (defineInstallerWindows(screen_, windows_) != 0) return false;
  hook_.install([this](const console::CriticalError& error) { return askCritical(error); });
  screen_.clearScreen(kStartBlank);
  const Command view = viewCommand(settings_.distribution);
  // The built-in viewer steps in only when the command could not be started; one that started and
  // then failed is not followed by a second showing.
  if (!host_.run(view).started) showTextFile(screen_, view.arguments.front());
  if (screen_.openWindow(windows_.banner) != 0) return false;
  screen_.drawFrame(windows_.banner);
  screen_.clearWindow(windows_.banner);
  screen_.writeInWindow(windows_.banner, 23, 1, screenText("Zeitmanagement mit einem Klick'"), 0x70);
  screen_.writeInWindow(windows_.banner, 23, 2, screenText("Orbilo Classic 3.0 für Windows"), 0x74);
  // The defaults must be in fields_ before writeForm draws them below.
  for (int i = 0; i < kFormFieldCount; ++i) fields_[static_cast<std::size_t>(i)] = formField(i).defaultText;
  for (TextWindow* window : {&windows_.form, &windows_.hint}) {
    if (screen_.openWindow(*window) != 0) return false;
    screen_.drawFrame(*window);
    screen_.clearWindow(*window);
  }
  writeForm();
  return true;
}

void Installer::writeForm() {
  for (const auto& text : kFormTexts) {
    screen_.writeInWindow(windows_.form, text.dx, text.dy, screenText(text.text), text.attribute);
  }
  for (int i = 0; i < kFormFieldCount; ++i) redrawField(i);
}

// Only the visible part is drawn: a long directory must not spill over the
// group field and the rows below.
void Installer::redrawField(int index) {
  const FormField& field = formField(index);
  const std::string& text = fields_[static_cast<std::size_t>(index)];
  const auto width = static_cast<std::size_t>(field.visibleWidth);
  // The full width is blanked first so that a shorter text leaves no tail: "orbilo" drawn over
  // "programme" would otherwise read "orbilomme".
  screen_.putText(field.column, field.row, std::string(width, ' '), kFieldAttribute);
  screen_.putText(field.column, field.row, std::string_view(text).substr(0, width), kFieldAttribute);
}

InstallerOutcome Installer::run() {
  if (!showStart()) return InstallerOutcome{};
  int current = kDriveField;
  for (;;) {
    screen_.clearWindow(windows_.hint);
    screen_.writeInWindow(windows_.hint, 1, 1, screenText(formField(current).hint), 0x1F);
    std::string& text = fields_[static_cast<std::size_t>(current)];
    int cursor = 0;
    const KeyCode key = editField(screen_, text, fieldSetupOf(current), cursor);
    // Editing starts on the drive field, and each way out of it except Esc passes this check. So
    // F2 pressed in another field acts on a drive that was checked when its field was last left.
    if (current == kDriveField && key != keys::kEsc) {
      text = codec::asciiLower(text);
      const Step step = checkDrive();
      if (step == Step::end) return InstallerOutcome{};
      // The key that ended the edit is dropped, so the drive field is edited again.
      if (step == Step::again) continue;
    }
    // Keeps the text up to the first blank: "Mein Plan" becomes "Mein". Without a blank, find
    // gives npos and the whole text stays; a leading blank leaves it empty.
    if (current == kGroupField) text = text.substr(0, text.find(' '));
    switch (key) {
      case keys::kEnter:
      case keys::kDown:
        redrawField(current);
        current = (current + 1) % kFormFieldCount;
        break;
      case keys::kUp:
        redrawField(current);
        // Adding the count first avoids a negative remainder: from field 0, (0 + 3 - 1) % 3 gives
        // 2, the last field.
        current = (current + kFormFieldCount - 1) % kFormFieldCount;
        break;
      case keys::kF2: {
        const Step step = install();
        if (step != Step::proceed) return InstallerOutcome{};
        return finishAfterInstall();
      }
      case keys::kEsc: return finishEscape();
      default: break;  // an unexpected exit key: edit the same field again
    }
  }
}

// Reads the drive from fields_ and reports through showError, whose answer decides between another
// try and the end.
Installer::Step Installer::checkDrive() {
  const std::string& drive = fields_[kDriveField];
  const char letter = drive.empty() ? '\0' : drive[0];
  const auto root = host_.driveRoot(letter);
  console::FreeSpace space;
  int error = ENOENT;
  // error keeps ENOENT when the letter has no root. Otherwise the lambda stores the whole result
  // in space, for the size test below, and passes only its error code to guard.
  if (root) error = hook_.guard(letter, true, [&] { return (space = host_.freeSpace(*root)).error; });
  if (error != 0) return showError(InstallError::driveUnavailable) ? Step::again : Step::end;
  // Exactly the minimum is enough.
  if (space.bytes < settings_.minimumFreeBytes) {
    return showError(InstallError::notEnoughSpace) ? Step::again : Step::end;
  }
  return Step::proceed;
}

// Relies on install() having set installedTo_. With an empty group name the outcome still says
// installed, but atExit stays unset and no set-up program follows.
InstallerOutcome Installer::finishAfterInstall() {
  screen_.clearWindow(windows_.form);
  screen_.closeWindow(windows_.hint);
  screen_.closeWindow(windows_.form);
  InstallerOutcome outcome;
  outcome.installed = true;
  const std::string& group = fields_[kGroupField];
  if (!group.empty()) {
    screen_.clearScreen(kEndBlank);
    screen_.putText(1, 2, screenText("Bitte warten...   Windows wird gestartet"), kEndBlank);
    screen_.terminal().present();
    outcome.atExit = startWindowsCommand(group, installedTo_);
  }
  return outcome;
}

InstallerOutcome Installer::finishEscape() {
  screen_.closeWindow(windows_.hint);
  screen_.closeWindow(windows_.form);
  screen_.clearScreen(kEndBlank);
  screen_.terminal().present();
  return InstallerOutcome{};
}

}  // namespace orbilo::installer
