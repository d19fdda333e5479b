#pragma once
// "Termindatei" (template OPENFILE): picks an appointment file in a
// directory, or names a new one.
//
// List 101 holds the files of the current directory matching "*.dt", list
// 102 the way up ("[..]"), to the home directory ("[~]") and to the root
// ("[/]"), then the subdirectories as "[name]"; 107 shows the current
// directory. Changing directory changes the program's current directory,
// as the old directory listing did. OK runs FileOpener.

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace Ui {
class OPENFILE;
}
namespace orbilo::shell {
class AppState;
}

namespace orbilo::appointments {

inline constexpr int kOpenFileHelpContext = 114;
inline constexpr int kFileList = 101;
inline constexpr int kDirectoryList = 102;
inline constexpr int kFileNameField = 103;
inline constexpr int kDirectoryText = 107;

class FILEORBILO : public QDialog {
  Q_OBJECT

 public:
  FILEORBILO(shell::AppState& state, QWidget* owner);
  ~FILEORBILO() override;

  // Runs OK (tests and the lists' double click).
  void confirm();
  // Changes to the directory an entry of list 102 stands for.
  void enterDirectory(const QString& entryText);

 private:
  // The controls by name; they keep their ids as object names (control_id.h).
  [[nodiscard]] QPushButton* okButton() const;
  [[nodiscard]] QListWidget* fileList() const;
  [[nodiscard]] QListWidget* directoryList() const;
  [[nodiscard]] QLineEdit* fileNameField() const;
  [[nodiscard]] QLabel* directoryLabel() const;

  void fillLists();
  void resetNameField();
  void fileChosen();
  void directoryChosen();
  [[nodiscard]] static QString directoryOf(const QString& entryText);

  shell::AppState& state_;
  std::unique_ptr<Ui::OPENFILE> ui_;
};

// Runs the dialog modally over `owner`; what changed is in the state.
void runOpenFileDialog(shell::AppState& state, QWidget* owner);

}  // namespace orbilo::appointments
