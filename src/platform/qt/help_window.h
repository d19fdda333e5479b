#pragma once
// The window of the help viewer: a page browser with the buttons "Inhalt"
// (index), "Zurück" (back), "Vor" (forward) and "Hilfe benutzen" (help on
// help), and a line for a note above the page. Internal to help_viewer.cpp.

#include <QWidget>

class QLabel;
class QTextBrowser;

namespace orbilo::platform {

class HelpWindow final : public QWidget {
 public:
  HelpWindow();
  void showPage(const QUrl& url, const QString& note);
  [[nodiscard]] QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
  QLabel* note_;
};

}  // namespace orbilo::platform
