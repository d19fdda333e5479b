#include "views/calendars/view_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace orbilo::views {

namespace {

// The client height a view needs to be of use.
constexpr int kMinimumHeight = 240;
// Without a window manager no frame is ever reported: the view then stops
// following this long after it was shown. Later moves are the user's.
constexpr int kSettleMs = 5000;
constexpr int kLookAgainMs[] = {250, 1000};
// A window manager that refuses the place is not fought for ever.
constexpr int kMostPlacements = 8;

QMargins frameMarginsOf(const QWidget& w) {
  const QRect frame = w.frameGeometry();
  const QRect client = w.geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

// The window is on the screen with the frame its window manager gave it.
bool framed(const QWidget& w) { return w.isVisible() && !frameMarginsOf(w).isNull(); }

bool placesItself() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

class ViewPlacer final : public QObject {
 public:
  ViewPlacer(QWidget& view, QWidget* planner) : QObject(&view), view_(view), planner_(planner) {
    view.installEventFilter(this);
    if (planner) planner->installEventFilter(this);
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] { stop(); });
  }

  void place() {
    if (placements_++ >= kMostPlacements) return stop();
    QWidget* planner = planner_.data();
    QScreen* screen = planner && planner->screen() ? planner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const bool plannerShown = planner && planner->isVisible();
    // Before the window manager has framed the view, it will frame it as it
    // framed the planner.
    QMargins margins = frameMarginsOf(view_);
    if (margins.isNull() && plannerShown) margins = frameMarginsOf(*planner);
    const QRect frame =
        viewFrameBelow(screen->availableGeometry(), plannerShown ? planner->frameGeometry() : QRect(),
                       kMinimumHeight + margins.top() + margins.bottom());
    const QRect client = frame.marginsRemoved(margins);
    if (view_.geometry() != client) {
      placing_ = true;
      // The client's own rectangle: before the window manager has framed a
      // window, a position of the frame would be taken for the client's.
      if (placesItself())
        view_.resize(client.size());
      else
        view_.setGeometry(client);
      placing_ = false;
    }
    // Placed with the frames the window manager gave both windows: done.
    if (framed(view_) && (!planner || framed(*planner))) stop();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (stopped_ || placing_) return false;
    if (watched == &view_ && type == QEvent::Show && !settle_.isActive()) {
      settle_.start();
      // A frame drawn around the window where it stands moves nothing, so
      // no event tells of it: look again a little later.
      for (const int ms : kLookAgainMs) QTimer::singleShot(ms, this, [this] { placeLater(); });
    }
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) placeLater();
    return false;
  }

 private:
  // Posted, so that each round of the window manager's changes is answered
  // once.
  void placeLater() {
    if (pending_ || stopped_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      if (!stopped_) place();
    });
  }

  void stop() {
    stopped_ = true;
    settle_.stop();
    view_.removeEventFilter(this);
    if (QWidget* planner = planner_.data()) planner->removeEventFilter(this);
  }

  QWidget& view_;
  QPointer<QWidget> planner_;
  QTimer settle_;
  int placements_ = 0;
  bool placing_ = false;
  bool pending_ = false;
  bool stopped_ = false;
};

}  // namespace

QRect viewFrameBelow(const QRect& available, const QRect& plannerFrame, int minimumHeight) {
  const int height = std::min(available.height(), minimumHeight);
  const int below = plannerFrame.isEmpty() ? available.top() : plannerFrame.bottom() + 1;
  const int top = std::clamp(below, available.top(), available.bottom() + 1 - height);
  return QRect(available.left(), top, available.width(), available.bottom() + 1 - top);
}

void placeBelowPlanner(QWidget& window, QWidget* planner) {
  // The planner's own window, kept above it and minimised with it: window
  // systems make only a dialog-type window transient for another; it keeps
  // the buttons of a main window.
  if (planner && window.parentWidget() == planner && !window.testAttribute(Qt::WA_WState_Created))
    window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  auto* placer = new ViewPlacer(window, planner);
  placer->place();
}

}  // namespace orbilo::views
