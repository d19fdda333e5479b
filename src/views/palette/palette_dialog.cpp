/*
 * Edits one of the day colours at a time straight in state_.calendarPalette, which also serves as
 * the working copy. chooseEntry() loads an entry into the bars, barMoved() writes the bars back to
 * it and repaints, and done() settles at the end whether the palette is stored or loaded again.
 * showing_ keeps the first of these from setting off the second.
 */
#include "views/palette/palette_dialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "appstate/app_state.h"
#include "dialogkit/modal_run.h"
#include "dialogkit/standard_buttons.h"
#include "dialogkit/wait_cursor.h"
#include "platform/qt/control_id.h"
#include "platform/qt/icons.h"
#include "ui_PALETTEDLG.h"
#include "views/colours/calendar_palette.h"

namespace orbilo::views {
namespace {

constexpr int kBars[] = {kRedBar, kGreenBar, kBlueBar};

}  // namespace

MDFPALETTEPROC::MDFPALETTEPROC(shell::AppState& state, QWidget* owner)
    : QDialog(owner), state_(state), ui_(std::make_unique<Ui::PALETTEDLG>()) {
  ui_->setupUi(this);
  addHelpMenu();
  dialogkit::wireStandardButtons(this, state_, dialogkit::kIdSave, platform::ButtonPicture::Save,
                                 kPaletteHelpContext);
  connect(saveButton(), &QPushButton::clicked, this, &QDialog::accept);

  entries_ = new QButtonGroup(this);
  for (int i = 0; i < kPaletteEntries; ++i) {
    platform::addValueButton(entries_, platform::control<QRadioButton>(this, kFirstEntryRadio + i),
                             kFirstEntryRadio + i);
  }
  // idClicked follows the user's clicks alone, so setChecked() in chooseEntry() does not call it
  // again.
  connect(entries_, &QButtonGroup::idClicked, this, [this](int id) { chooseEntry(id - kFirstEntryRadio); });
  for (int id : kBars) connect(bar(id), &QScrollBar::valueChanged, this, &MDFPALETTEPROC::barMoved);
  chooseEntry(0);
}

MDFPALETTEPROC::~MDFPALETTEPROC() = default;

QPushButton* MDFPALETTEPROC::saveButton() const {
  return platform::control<QPushButton>(this, dialogkit::kIdSave);
}
QLabel* MDFPALETTEPROC::sample() const { return platform::control<QLabel>(this, kSample); }

void MDFPALETTEPROC::addHelpMenu() {
  auto* menuBar = new QMenuBar(this);
  QMenu* help = menuBar->addMenu(QStringLiteral("&Hilfe"));
  const auto add = [&](int id, const QString& text, auto slot) {
    QAction* action = help->addAction(text);
    platform::setControlId(action, id);
    connect(action, &QAction::triggered, this, slot);
  };
  add(kHelpTopic, QStringLiteral("&Thema"), [this] { state_.platform.showHelp(this, kPaletteHelpContext); });
  add(kHelpIndex, QStringLiteral("&Index"), [this] { state_.platform.showHelpIndex(this); });
  add(kHelpOnHelp, QStringLiteral("Hilfe für &Hilfe"), [this] { state_.platform.showHelpOnHelp(this); });
  layout()->setMenuBar(menuBar);
}

QScrollBar* MDFPALETTEPROC::bar(int id) const { return platform::control<QScrollBar>(this, id); }

void MDFPALETTEPROC::chooseEntry(int entry) {
  entry_ = entry;
  platform::control<QRadioButton>(this, kFirstEntryRadio + entry)->setChecked(true);
  const shell::PaletteEntry e = state_.calendarPalette[entry];
  const int values[] = {e.red, e.green, e.blue};
  // Setting the bars one after another would otherwise run barMoved() with some of them still at
  // the former entry's values, and open calendars would be repainted in mixed colours.
  showing_ = true;
  for (int i = 0; i < 3; ++i) {
    bar(kBars[i])->setValue(values[i]);
    platform::control<QLabel>(this, kBars[i] - kValueOffset)->setText(QString::number(values[i]));
  }
  showing_ = false;
  showSample();
}

void MDFPALETTEPROC::barMoved() {
  if (showing_) return;
  for (int id : kBars)
    platform::control<QLabel>(this, id - kValueOffset)->setText(QString::number(bar(id)->value()));
  // The cast keeps only the low eight bits, so the bars' range has to stay within 0..255.
  state_.calendarPalette[entry_] = {static_cast<std::uint8_t>(bar(kRedBar)->value()),
                                    static_cast<std::uint8_t>(bar(kGreenBar)->value()),
                                    static_cast<std::uint8_t>(bar(kBlueBar)->value())};
  showSample();
  repaintPaletteWindows(state_);
}

void MDFPALETTEPROC::showSample() {
  QPalette palette = sample()->palette();
  palette.setColor(QPalette::Window, paletteColor(state_, entry_));
  sample()->setPalette(palette);
  sample()->update();
}

// Saving, cancelling and closing the window all end here, so this is the one place that settles
// the palette.
void MDFPALETTEPROC::done(int result) {
  {
    // The block ends the wait cursor before QDialog::done() closes the dialog.
    const dialogkit::WaitCursor wait;
    if (result == QDialog::Accepted) {
      saveCalendarPalette(state_);
    } else {
      (void)loadCalendarPalette(state_);  // always true: defaults stand in for missing records
      // Needed only on this branch: after a save the windows already show the colours being
      // stored.
      repaintPaletteWindows(state_);
    }
  }
  QDialog::done(result);
}

int runPaletteDialog(shell::AppState& state, QWidget* owner) {
  MDFPALETTEPROC dialog(state, owner);
  dialogkit::runWindowModal(dialog);
  // The result is 1 however the dialog ended; done() has by then stored the palette or loaded it
  // again.
  return 1;
}

}  // namespace orbilo::views
