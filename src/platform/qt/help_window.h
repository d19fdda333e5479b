#pragma once
// The window of the help viewer: a page browser with the buttons "Inhalt"
// (index), "Zurück" (back), "Vor" (forward) and "Hilfe benutzen" (help on
// help), and a line for a note above the page; Esc closes it. Internal to
// help_viewer.cpp.

#include <QTextBrowser>
#include <QWidget>
#include <functional>

class QLabel;

namespace orbilo::platform {

// A page browser that shows the index, with a note, in place of a help page
// that does not exist (a link to a topic whose page is not written yet).
class HelpBrowser final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  // Called for every page shown; `missing` when the index stands in for it.
  std::function<void(const QUrl& asked, bool missing)> onPage;

 protected:
  void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override;
};

class HelpWindow final : public QWidget {
 public:
  HelpWindow();
  void showPage(const QUrl& url, const QString& note);
  [[nodiscard]] QTextBrowser* browser() const { return browser_; }

 private:
  HelpBrowser* browser_;
  QLabel* note_;
};

}  // namespace orbilo::platform
