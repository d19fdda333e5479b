/*
 * Opens the real HelpViewer and reads its effect from three places: lastRequest() for what was
 * asked and found, the browser's source and text for what is shown, and the browser's window for
 * notes, parent and position. The page tests need no viewer; they read the embedded pages under
 * ":/help/" and follow their links from index.html. The modal and window tests depend on a running
 * event loop and a primary screen.
 */
#include "platform/qt/help_viewer.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include "help_pages.h"

namespace orbilo::platform {
namespace {

TEST(HelpViewer, ShowsContextPagesTheIndexAndHelpOnHelp) {
  HelpViewer help;
  // The browser exists only after the first request, so tests must show something before they
  // touch it.
  EXPECT_EQ(help.browser(), nullptr);
  help.showHelpIndex(nullptr);
  ASSERT_NE(help.browser(), nullptr);
  EXPECT_TRUE(help.lastRequest().found);
  EXPECT_TRUE(help.browser()->document()->toPlainText().contains(QStringLiteral("Orbilo-Hilfe")));
  help.showHelpOnHelp(nullptr);
  EXPECT_EQ(help.lastRequest().kind, HelpKind::HelpOnHelp);
  EXPECT_TRUE(help.browser()->document()->toPlainText().contains(QStringLiteral("Die Hilfe benutzen")));

  help.showHelp(nullptr, 4711);  // no page: the index with a note
  EXPECT_FALSE(help.lastRequest().found);
  EXPECT_EQ(help.browser()->source(), HelpViewer::indexUrl());
  for (const QString& page : orbilo::help::pageNames()) {
    bool number = false;
    // Dropping the five characters of ".html" leaves the context number: "108.html" gives 108,
    // while "index.html" gives "index", which is no number and is skipped.
    const int context = page.chopped(5).toInt(&number);
    if (!number) continue;
    help.showHelp(nullptr, context);
    EXPECT_TRUE(help.lastRequest().found) << page.toStdString();
    EXPECT_EQ(help.browser()->source(), HelpViewer::pageUrl(context));
  }
}

TEST(HelpViewer, ALinkToAMissingTopicShowsTheIndexWithANote) {
  HelpViewer help;
  help.showHelpIndex(nullptr);
  // The note shares the top-level window with the browser and is found by its object name, so
  // renaming that object breaks this test.
  QLabel* note = help.browser()->window()->findChild<QLabel*>(QStringLiteral("helpNote"));
  ASSERT_NE(note, nullptr);
  // isHidden() asks for the note's own state. isVisible() would also be false whenever the window
  // around it is not shown.
  EXPECT_TRUE(note->isHidden());
  help.browser()->setSource(QUrl(QStringLiteral("4712.html")));  // as a click on such a link does
  EXPECT_EQ(help.browser()->source(), HelpViewer::indexUrl());
  EXPECT_FALSE(note->isHidden());
  // The next successful request has to take the note away again, or it would stand above a page
  // that was found.
  help.showHelpOnHelp(nullptr);
  EXPECT_TRUE(note->isHidden());
}

TEST(HelpViewer, StaysUsableWhileAModalDialogRuns) {
  HelpViewer help;
  QDialog dialog;
  QWidget* parentSeen = nullptr;
  bool visible = false;
  // A zero timer fires only once exec() runs its event loop, so the help opens while the dialog is
  // already modal.
  QTimer::singleShot(0, &dialog, [&] {
    help.showHelp(&dialog, 4711);
    parentSeen = help.browser()->window()->parentWidget();
    visible = help.browser()->window()->isVisible();
    // Ends exec(); without it the test would wait here for a user.
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(parentSeen, &dialog) << "a window outside the modal dialog would be blocked";
  EXPECT_TRUE(visible);
  help.showHelpIndex(nullptr);  // later, without a modal dialog: a window of its own
  EXPECT_EQ(help.browser()->window()->parentWidget(), nullptr);
}

// The pages another page links to ("108.html"), in document order.
QStringList linksOf(const QString& html) {
  QStringList links;
  qsizetype at = 0;
  // Each round leaves `at` behind the last match, so the search moves forward and ends when
  // indexOf gives -1.
  while ((at = html.indexOf(QStringLiteral("href=\""), at)) >= 0) {
    at += 6;
    // For href="108.html" `at` stands on the 1, and the closing quote lies 8 characters on, so
    // mid() takes "108.html".
    const QString target = html.mid(at, html.indexOf(QLatin1Char('"'), at) - at);
    // A colon marks a target with a scheme, which is no page of the help.
    if (!target.contains(QLatin1Char(':'))) links << target;
  }
  return links;
}

// A page that cannot be opened gives an empty string: it has no links and fails the title check
// below.
QString pageText(const QString& page) {
  QFile f(QStringLiteral(":/help/") + page);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A link to a page that does not exist leads nowhere but to the index; a
// page that nothing links to cannot be found from the index.
TEST(HelpPages, EveryLinkLeadsToAPageAndEveryPageCanBeReachedFromTheIndex) {
  const QStringList pages = orbilo::help::pageNames();
  ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
  ASSERT_TRUE(pages.contains(QStringLiteral("hilfe.html")));
  QStringList reached{QStringLiteral("index.html")};
  // `reached` is both the queue and the set of pages seen. It grows during the loop, so it is
  // walked by index and its size is read anew each round.
  for (qsizetype i = 0; i < reached.size(); ++i) {
    for (const QString& target : linksOf(pageText(reached[i]))) {
      EXPECT_TRUE(pages.contains(target))
          << reached[i].toStdString() << " links to the missing page " << target.toStdString();
      // Adding a page only once ends the walk even where pages link to each other in a circle.
      if (pages.contains(target) && !reached.contains(target)) reached << target;
    }
  }
  for (const QString& page : pages) {
    if (!page.endsWith(QLatin1String(".html"))) continue;
    EXPECT_TRUE(pageText(page).contains(QStringLiteral("<title>"))) << page.toStdString();
    EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " is linked neither from index.html nor "
                                        << "from a page the index leads to";
    // The walk above reads only reachable pages; this also checks the links of a page that nothing
    // leads to.
    for (const QString& target : linksOf(pageText(page)))
      EXPECT_TRUE(pages.contains(target)) << page.toStdString() << " links to " << target.toStdString();
  }
}

TEST(HelpWindow, OpensWhollyOnTheScreenBesideItsOwnerAndEscClosesIt) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  QWidget owner;
  // Only about ten pixels stay free to the right of the owner, so the help has to find its place
  // elsewhere.
  owner.setGeometry(area.right() - 250, area.top() + 40, 240, 200);  // at the right edge
  owner.show();
  HelpViewer help;
  help.showHelpIndex(&owner);
  QWidget* window = help.browser()->window();
  EXPECT_TRUE(area.contains(window->frameGeometry()))
      << "help at " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " size "
      << window->frameGeometry().width() << "x" << window->frameGeometry().height();
  // Overlap counts as a failure only if the help would have fitted beside the owner. On an area
  // 1024 wide that means narrower than 1024 - 240 - 32 = 752.
  EXPECT_FALSE(window->frameGeometry().intersects(owner.frameGeometry()) &&
               window->width() < area.width() - owner.width() - 32)
      << "it covers its owner although there is room beside it";

  ASSERT_TRUE(window->isVisible());
  window->activateWindow();
  // The window system activates a window some time after the request, so the test waits before it
  // sends the key.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // The key goes to the browser, not the window: Esc must work while the text has the focus.
  QTest::keyClick(help.browser(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace orbilo::platform
