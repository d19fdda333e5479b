#pragma once
// "Farbeinstellungen" (template PALETTEDLG): the three day colours, edited
// with three scroll bars. Every change goes into the palette at once, so
// open calendars repaint in the new colour; "Sichern" stores the three
// colours in the file, "Zurück" (and closing) puts the stored ones back.

#include <QDialog>
#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollBar;

namespace Ui {
class PALETTEDLG;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::views {

// Controls (frozen ids): scroll bars 110..112 (red, green, blue), their
// values at the bar's id minus 5, entries 115..117, sample 108.
inline constexpr int kRedBar = 110;
inline constexpr int kGreenBar = 111;
inline constexpr int kBlueBar = 112;
inline constexpr int kValueOffset = 5;
inline constexpr int kFirstEntryRadio = 115;
inline constexpr int kSample = 108;
// The "Hilfe" menu and the help page it opens.
inline constexpr int kHelpTopic = 501;
inline constexpr int kHelpIndex = 502;
inline constexpr int kHelpOnHelp = 503;
inline constexpr int kPaletteHelpContext = 111;

class MDFPALETTEPROC : public QDialog {
  Q_OBJECT

 public:
  MDFPALETTEPROC(shell::AppState& state, QWidget* owner);
  ~MDFPALETTEPROC() override;

  [[nodiscard]] int chosenEntry() const { return entry_; }

 protected:
  void done(int result) override;

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QPushButton* saveButton() const;
  [[nodiscard]] QLabel* sample() const;

  void addHelpMenu();
  void chooseEntry(int entry);
  void barMoved();
  void showSample();
  [[nodiscard]] QScrollBar* bar(int id) const;

  shell::AppState& state_;
  std::unique_ptr<Ui::PALETTEDLG> ui_;
  QButtonGroup* entries_ = nullptr;
  int entry_ = 0;
  bool showing_ = false;
};

// Runs the dialog modally over `owner`; the caller repaints itself.
int runPaletteDialog(shell::AppState& state, QWidget* owner);

}  // namespace orbilo::views
