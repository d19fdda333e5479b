/*
 * Shows help pages from the program's resources in one reusable window. Each request on HelpViewer
 * is recorded in last_ and goes through open(), which creates or re-parents the window, loads the
 * page and places the window beside its owner. HelpBrowser checks each page it is asked to load
 * and puts the index in place of a missing one, telling HelpWindow through onPage so that the note
 * line fits the page.
 */
#include "platform/qt/help_viewer.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/help_window.h"
#include "platform/qt/icons.h"

namespace orbilo::platform {

void HelpBrowser::doSetSource(const QUrl& asked, QTextDocument::ResourceType type) {
  // Links are plain file names, so they are resolved against the current page: "108.html" on
  // qrc:/help/102.html becomes qrc:/help/108.html. Only qrc addresses are tested for existence;
  // others pass unchanged.
  const QUrl url = asked.isRelative() && source().isValid() ? source().resolved(asked) : asked;
  const bool missing = url.scheme() == QLatin1String("qrc") && !QFile::exists(QLatin1Char(':') + url.path());
  if (onPage) onPage(url, missing);
  QTextBrowser::doSetSource(missing ? HelpViewer::indexUrl() : url, type);
}

HelpWindow::HelpWindow() : browser_(new HelpBrowser(this)), note_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Orbilo-Hilfe"));
  setWindowIcon(applicationIcon());
  setObjectName(QStringLiteral("orbiloHelp"));
  browser_->setSearchPaths({QStringLiteral(":/help")});
  browser_->setOpenExternalLinks(true);
  note_->setWordWrap(true);
  note_->setVisible(false);
  note_->setObjectName(QStringLiteral("helpNote"));
  // Runs on each load through doSetSource(), so a note left from an earlier page is cleared as
  // soon as an existing page is loaded.
  browser_->onPage = [this](const QUrl&, bool missing) {
    note_->setText(missing ? QStringLiteral("Zu diesem Thema gibt es noch keine Hilfeseite. "
                                            "Bitte wählen Sie ein Thema aus dem Inhalt.")
                           : QString());
    note_->setVisible(missing);
  };

  auto* buttons = new QHBoxLayout;
  // Returns the button so that the two history buttons can be switched on and off below. The
  // window is the context of the connection, which therefore ends with it.
  auto addButton = [&](const QString& label, ButtonPicture picture, auto slot) {
    auto* b = new QPushButton(buttonIcon(picture), label, this);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  addButton(QStringLiteral("&Inhalt"), ButtonPicture::Help, [this] { showPage(HelpViewer::indexUrl(), {}); });
  QPushButton* back =
      addButton(QStringLiteral("&Zurück"), ButtonPicture::Left, [this] { browser_->backward(); });
  QPushButton* forward =
      addButton(QStringLiteral("&Vor"), ButtonPicture::Right, [this] { browser_->forward(); });
  addButton(QStringLiteral("Hilfe &benutzen"), ButtonPicture::Search,
            [this] { showPage(HelpViewer::helpOnHelpUrl(), {}); });
  buttons->addStretch();
  // There is no history yet; the browser's signals enable the buttons once there is somewhere to
  // go.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(note_);
  layout->addWidget(browser_, 1);
  resize(560, 640);
  // Esc closes the help as it closes a dialog.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

// The note must be set after setSource(), because loading calls onPage, which overwrites the note
// line. An empty note leaves what onPage has set.
void HelpWindow::showPage(const QUrl& url, const QString& note) {
  browser_->setSource(url);
  if (!note.isEmpty()) {
    note_->setText(note);
    note_->setVisible(true);
  }
}

namespace {

// Beside the owner's window, on the right if it fits there, else on the
// left; never beyond the screen's free area, shrunk if the screen is small.
void placeBeside(QWidget& window, const QWidget& owner) {
  const QRect frame = owner.window()->frameGeometry();
  const QScreen* screen = owner.window()->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Title bar and borders are measured apart, since resize() takes the inner size while the
  // position concerns the whole frame.
  const QSize decoration = window.frameGeometry().size() - window.geometry().size();
  // Bounding the size keeps the upper limits of the std::clamp calls below from falling under the
  // lower ones, which would be undefined.
  const QSize size = window.size().boundedTo(area.size() - decoration);
  window.resize(size);
  const int width = size.width() + decoration.width();
  const int height = size.height() + decoration.height();
  // right() is the last pixel inside the frame, so +17 leaves a gap of 16. With an owner from 1000
  // to 1499 on a 1920 pixel wide screen and a help frame of 580, x = 1516 would end at 2096, so
  // the left side gives 1000 - 16 - 580 = 404.
  int x = frame.right() + 17;
  if (x + width > area.right() + 1) x = frame.left() - 16 - width;
  x = std::clamp(x, area.left(), area.right() + 1 - width);
  const int y = std::clamp(frame.top(), area.top(), area.bottom() + 1 - height);
  window.move(x, y);
}

}  // namespace

HelpViewer::HelpViewer() = default;
// A modal dialog that was the window's parent may already have destroyed it; the QPointer is then
// null and delete does nothing.
HelpViewer::~HelpViewer() { delete window_.data(); }

QUrl HelpViewer::pageUrl(int context) { return QUrl(QStringLiteral("qrc:/help/%1.html").arg(context)); }
QUrl HelpViewer::indexUrl() { return QUrl(QStringLiteral("qrc:/help/index.html")); }
QUrl HelpViewer::helpOnHelpUrl() { return QUrl(QStringLiteral("qrc:/help/hilfe.html")); }

bool HelpViewer::hasPage(int context) { return QFile::exists(QStringLiteral(":/help/%1.html").arg(context)); }

QTextBrowser* HelpViewer::browser() const { return window_ ? window_->browser() : nullptr; }

void HelpViewer::showHelp(QWidget* owner, int context) {
  const bool found = hasPage(context);
  // Records the number asked for and whether it had a page, even when the index is shown instead.
  last_ = HelpRequest{HelpKind::Context, context, found};
  if (found)
    open(owner, pageUrl(context), {});
  else
    open(owner, indexUrl(),
         QStringLiteral("Zu diesem Thema (Nummer %1) gibt es noch keine Hilfeseite. "
                        "Bitte wählen Sie ein Thema aus dem Inhalt.")
             .arg(context));
}

void HelpViewer::showHelpIndex(QWidget* owner) {
  last_ = HelpRequest{HelpKind::Index, 0, QFile::exists(QStringLiteral(":/help/index.html"))};
  open(owner, indexUrl(), {});
}

void HelpViewer::showHelpOnHelp(QWidget* owner) {
  last_ = HelpRequest{HelpKind::HelpOnHelp, 0, QFile::exists(QStringLiteral(":/help/hilfe.html"))};
  open(owner, helpOnHelpUrl(), {});
}

void HelpViewer::open(QWidget* owner, const QUrl& url, const QString& note) {
  // While a modal dialog runs, every window outside it is blocked; WinHelp
  // was a program of its own and stayed usable, so the help window then
  // becomes a window of that dialog (and goes with it).
  QWidget* modal = QApplication::activeModalWidget();
  // Also makes a new window when the last one was destroyed together with its dialog.
  if (!window_) window_ = new HelpWindow;
  // setParent() hides the window, so a change of parent also leads to a new placement below.
  // Without a modal dialog the parent goes back to null.
  if (window_->parentWidget() != modal) window_->setParent(modal, Qt::Window);
  window_->showPage(url, note);
  // A window already on screen stays where the user has moved it.
  if (owner && !window_->isVisible()) placeBeside(*window_, *owner);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace orbilo::platform
