#pragma once
// The help viewer standing in for WinHelp.
//
// The help file "orbilo.hlp" is a set of German HTML pages compiled into the
// program's resources (help/pages, see help/CMakeLists.txt) under ":/help/":
//   ":/help/<context>.html"  the topic of a context number (102 = day planner, ...)
//   ":/help/index.html"      the index of "orbilo.hlp"
//   ":/help/hilfe.html"      the index of "WINHELP.HLP": how to use the help
// Pages link to each other by plain file names ("108.html").
//
// There is one help window per HelpViewer, created on first use and reused;
// it is modeless, so asking for help never blocks. A context number without a
// page shows the index with a German note at the top. Tests read
// lastRequest() and the window's current source.

#include <QPointer>
#include <QString>
#include <QUrl>

class QWidget;
class QTextBrowser;

namespace orbilo::platform {

class HelpWindow;

enum class HelpKind { Context, Index, HelpOnHelp };

struct HelpRequest {
  HelpKind kind = HelpKind::Index;
  int context = 0;     // for HelpKind::Context
  bool found = false;  // a page existed for it
};

class HelpViewer {
 public:
  HelpViewer();
  ~HelpViewer();
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  // "orbilo.hlp" at a context number. `owner` is the calling dialog; the help
  // window is placed beside it, wholly on the owner's screen, and raised.
  void showHelp(QWidget* owner, int context);
  // The index of "orbilo.hlp".
  void showHelpIndex(QWidget* owner);
  // The index of "WINHELP.HLP": the page on using the help.
  void showHelpOnHelp(QWidget* owner);

  // Whether a page exists for the context number.
  [[nodiscard]] static bool hasPage(int context);
  [[nodiscard]] static QUrl pageUrl(int context);
  [[nodiscard]] static QUrl indexUrl();
  [[nodiscard]] static QUrl helpOnHelpUrl();

  [[nodiscard]] const HelpRequest& lastRequest() const { return last_; }
  // The help window, or nullptr before the first request.
  [[nodiscard]] QTextBrowser* browser() const;

 private:
  void open(QWidget* owner, const QUrl& url, const QString& note);

  QPointer<HelpWindow> window_;
  HelpRequest last_;
};

}  // namespace orbilo::platform
