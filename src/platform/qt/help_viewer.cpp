#include "platform/qt/help_viewer.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/qt/help_window.h"
#include "platform/qt/icons.h"

namespace orbilo::platform {

void HelpBrowser::doSetSource(const QUrl& asked, QTextDocument::ResourceType type) {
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
  browser_->onPage = [this](const QUrl&, bool missing) {
    note_->setText(missing ? QStringLiteral("Zu diesem Thema gibt es noch keine Hilfeseite. "
                                            "Bitte wählen Sie ein Thema aus dem Inhalt.")
                           : QString());
    note_->setVisible(missing);
  };

  auto* buttons = new QHBoxLayout;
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
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(note_);
  layout->addWidget(browser_, 1);
  resize(560, 640);
}

void HelpWindow::showPage(const QUrl& url, const QString& note) {
  browser_->setSource(url);
  if (!note.isEmpty()) {
    note_->setText(note);
    note_->setVisible(true);
  }
}

HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() { delete window_.data(); }

QUrl HelpViewer::pageUrl(int context) { return QUrl(QStringLiteral("qrc:/help/%1.html").arg(context)); }
QUrl HelpViewer::indexUrl() { return QUrl(QStringLiteral("qrc:/help/index.html")); }
QUrl HelpViewer::helpOnHelpUrl() { return QUrl(QStringLiteral("qrc:/help/hilfe.html")); }

bool HelpViewer::hasPage(int context) { return QFile::exists(QStringLiteral(":/help/%1.html").arg(context)); }

QTextBrowser* HelpViewer::browser() const { return window_ ? window_->browser() : nullptr; }

void HelpViewer::showHelp(QWidget* owner, int context) {
  const bool found = hasPage(context);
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
  if (!window_) window_ = new HelpWindow;
  if (window_->parentWidget() != modal) window_->setParent(modal, Qt::Window);
  window_->showPage(url, note);
  if (owner && !window_->isVisible()) {
    const QRect frame = owner->window()->frameGeometry();
    window_->move(frame.topRight() + QPoint(16, 0));
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace orbilo::platform
