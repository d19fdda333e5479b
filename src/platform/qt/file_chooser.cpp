#include "platform/qt/file_chooser.h"

#include <QFileDialog>

namespace orbilo::platform {
namespace {

// The file dialog takes one start path: the directory, with the offered name
// in it when there is one (an empty directory leaves the name relative to the
// current directory, where the dialog then starts).
QString startPath(const FileRequest& request) {
  if (request.suggestedName.isEmpty()) return request.directory;
  if (request.directory.isEmpty()) return request.suggestedName;
  return request.directory + QLatin1Char('/') + request.suggestedName;
}

}  // namespace

QString DialogFileChooser::chooseFile(QWidget* owner, const FileRequest& request) {
  const QString start = startPath(request);
  return request.action == FileAction::Save
             ? QFileDialog::getSaveFileName(owner, request.caption, start, request.filter)
             : QFileDialog::getOpenFileName(owner, request.caption, start, request.filter);
}

QString ScriptedFileChooser::chooseFile(QWidget*, const FileRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) return {};
  QString path = answers_.front();
  answers_.pop_front();
  return path;
}

}  // namespace orbilo::platform
