#pragma once
// Choosing a file to open or to save: every file dialog of the program goes
// through a FileChooser, which PlatformServices hands out (chooseFile()).
//
// The program's own chooser is the desktop's file dialog (QFileDialog). Tests
// install a ScriptedFileChooser instead: no dialog is ever shown, each
// request is recorded and answered from a queue, so no test blocks on a
// dialog and every test can see what the user would have been asked.

#include <QString>
#include <deque>
#include <vector>

class QWidget;

namespace orbilo::platform {

enum class FileAction { Open, Save };

// What the dialog shows: its caption, the directory it starts in (empty: the
// current directory), the name it offers (for saving; empty offers none) and
// the filter ("vCard (*.vcf *.vcard)", several separated by ";;").
struct FileRequest {
  FileAction action = FileAction::Open;
  QString caption;
  QString directory;
  QString suggestedName;
  QString filter;
  friend bool operator==(const FileRequest&, const FileRequest&) = default;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The path chosen; empty when the user cancelled. Saving over an existing
  // file has been confirmed by the user when a path comes back.
  [[nodiscard]] virtual QString chooseFile(QWidget* owner, const FileRequest& request) = 0;
};

// The desktop's file dialog, modal to `owner`.
class DialogFileChooser final : public FileChooser {
 public:
  [[nodiscard]] QString chooseFile(QWidget* owner, const FileRequest& request) override;
};

// Records every request; answers from the queue, and when the queue is empty
// as a user who cancels.
class ScriptedFileChooser final : public FileChooser {
 public:
  // An empty path answers as Cancel.
  void queueAnswer(const QString& path) { answers_.push_back(path); }
  [[nodiscard]] QString chooseFile(QWidget* owner, const FileRequest& request) override;

  [[nodiscard]] const std::vector<FileRequest>& requests() const { return requests_; }
  [[nodiscard]] std::size_t count() const { return requests_.size(); }
  void clear() {
    requests_.clear();
    answers_.clear();
  }

 private:
  std::deque<QString> answers_;
  std::vector<FileRequest> requests_;
};

}  // namespace orbilo::platform
