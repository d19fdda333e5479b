#include "platform/qt/help_viewer.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include "help_pages.h"

namespace orbilo::platform {
namespace {

TEST(HelpViewer, ShowsContextPagesTheIndexAndHelpOnHelp) {
  HelpViewer help;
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
  QLabel* note = help.browser()->window()->findChild<QLabel*>(QStringLiteral("helpNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isHidden());
  help.browser()->setSource(QUrl(QStringLiteral("4712.html")));  // as a click on such a link does
  EXPECT_EQ(help.browser()->source(), HelpViewer::indexUrl());
  EXPECT_FALSE(note->isHidden());
  help.showHelpOnHelp(nullptr);
  EXPECT_TRUE(note->isHidden());
}

TEST(HelpViewer, StaysUsableWhileAModalDialogRuns) {
  HelpViewer help;
  QDialog dialog;
  QWidget* parentSeen = nullptr;
  bool visible = false;
  QTimer::singleShot(0, &dialog, [&] {
    help.showHelp(&dialog, 4711);
    parentSeen = help.browser()->window()->parentWidget();
    visible = help.browser()->window()->isVisible();
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(parentSeen, &dialog) << "a window outside the modal dialog would be blocked";
  EXPECT_TRUE(visible);
  help.showHelpIndex(nullptr);  // later, without a modal dialog: a window of its own
  EXPECT_EQ(help.browser()->window()->parentWidget(), nullptr);
}

TEST(HelpPages, EveryPageHasATitleAndItsLinksResolve) {
  const QStringList pages = orbilo::help::pageNames();
  ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
  ASSERT_TRUE(pages.contains(QStringLiteral("hilfe.html")));
  for (const QString& page : pages) {
    QFile f(QStringLiteral(":/help/") + page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString();
    // Links to other pages name pages that exist (topic pages may still be
    // missing: the viewer then shows the index).
    qsizetype at = 0;
    while ((at = html.indexOf(QStringLiteral("href=\""), at)) >= 0) {
      at += 6;
      const QString target = html.mid(at, html.indexOf(QLatin1Char('"'), at) - at);
      bool number = false;
      target.chopped(5).toInt(&number);
      if (!number && !target.contains(QLatin1Char(':'))) {
        EXPECT_TRUE(pages.contains(target)) << page.toStdString() << " links to " << target.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace orbilo::platform
