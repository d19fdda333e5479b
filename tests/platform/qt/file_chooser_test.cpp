// The file dialogs: the scripted chooser tests install, and the desktop's
// dialog as the program shows it, answered as a user would.
#include "platform/qt/file_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/qt/platform_services.h"

namespace orbilo::platform {
namespace {

// Answers come back in the order they were queued, and an empty QString stands for a cancelled
// dialog. A call that finds the queue empty returns the same empty string, so a forgotten answer
// never blocks a test on a real dialog.
TEST(ScriptedFileChooser, RecordsEveryRequestAndCancelsOnceItsAnswersAreUsed) {
  PlatformServices platform(QDir::current().filePath(QStringLiteral("win.ini")));
  ScriptedFileChooser files;
  platform.setFileChooser(&files);
  files.queueAnswer(QStringLiteral("/tmp/a.ics"));
  files.queueAnswer(QString());  // the user cancels the second dialog
  const FileRequest open{FileAction::Open, QStringLiteral("Importieren"), QStringLiteral("/tmp"), {}, {}};
  const FileRequest save{FileAction::Save, QStringLiteral("Exportieren"), {}, QStringLiteral("b.ics"), {}};
  EXPECT_EQ(platform.chooseFile(nullptr, open), QStringLiteral("/tmp/a.ics"));
  EXPECT_EQ(platform.chooseFile(nullptr, save), QString());
  EXPECT_EQ(platform.chooseFile(nullptr, open), QString()) << "an empty queue cancels";
  // The third call counts too: a request is recorded even when no answer was left for it.
  ASSERT_EQ(files.count(), 3u);
  EXPECT_TRUE(files.requests()[1] == save);
}

// What the dialog showed when the user answered it.
struct DialogLook {
  QString title;
  QString directory;
  QString typedName;
  QStringList filters;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
};

// chooseFile() blocks until the dialog closes, so the answer is scheduled first. The zero-delay
// timer fires in the dialog's own event loop, fills `look` and closes the dialog, and only then
// does chooseFile() return. The lambda may therefore capture the parameters by reference.
QString answerDialog(const FileRequest& request, bool accept, DialogLook& look) {
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no file dialog is shown";
    look.title = dialog->windowTitle();
    look.directory = dialog->directory().absolutePath();
    // The object name is the one Qt's own widget dialog gives its name field; if no such child is
    // found, typedName stays empty.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      look.typedName = name->text();
    look.filters = dialog->nameFilters();
    look.mode = dialog->acceptMode();
    // accept() is protected in QFileDialog, so it is invoked by name through the meta-object.
    if (accept)
      QMetaObject::invokeMethod(dialog, "accept");  // as the dialog's own Save button does
    else
      dialog->reject();
  });
  return DialogFileChooser().chooseFile(nullptr, request);
}

TEST(DialogFileChooser, StartsWhereAskedOffersTheNameAndCancelGivesNothing) {
  // A fresh directory holds no adressen.vcf, so accepting the save cannot run into Qt's question
  // about overwriting.
  QTemporaryDir documents;
  ASSERT_TRUE(documents.isValid());
  const QString here = QDir::currentPath();
  // Two semicolons separate the filters: this one string must reach the dialog as the two entries
  // compared below.
  const QString filter = QStringLiteral("vCard (*.vcf *.vcard);;Alle Dateien (*)");
  const struct {
    const char* what;
    FileRequest request;
    bool accept;
    QString directory;
    QString typedName;
    QString chosen;
  } cases[] = {
      {"save with a directory and a name",
       {FileAction::Save, QStringLiteral("Exportieren"), documents.path(), QStringLiteral("adressen.vcf"),
        filter},
       true,
       documents.path(),
       QStringLiteral("adressen.vcf"),
       documents.filePath(QStringLiteral("adressen.vcf"))},
      {"save with a name alone starts in the current directory",
       {FileAction::Save, QStringLiteral("Exportieren"), {}, QStringLiteral("adressen.vcf"), filter},
       true,
       here,
       QStringLiteral("adressen.vcf"),
       QDir(here).filePath(QStringLiteral("adressen.vcf"))},
      {"open, cancelled",
       {FileAction::Open, QStringLiteral("Importieren"), documents.path(), {}, filter},
       false,
       documents.path(),
       QString(),
       QString()},
  };
  for (const auto& c : cases) {
    // A new look for each case, so nothing read from an earlier dialog can satisfy the checks.
    DialogLook look;
    EXPECT_EQ(answerDialog(c.request, c.accept, look), c.chosen) << c.what;
    EXPECT_EQ(look.title, c.request.caption) << c.what;
    EXPECT_EQ(look.directory, c.directory) << c.what;
    EXPECT_EQ(look.typedName, c.typedName) << c.what;
    EXPECT_EQ(look.filters,
              (QStringList{QStringLiteral("vCard (*.vcf *.vcard)"), QStringLiteral("Alle Dateien (*)")}))
        << c.what;
    EXPECT_EQ(look.mode,
              c.request.action == FileAction::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen)
        << c.what;
  }
  // topLevelWidgets() lists hidden widgets as well, so each dialog must have been destroyed, not
  // merely closed.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0) << "a dialog was left open";
}

}  // namespace
}  // namespace orbilo::platform
