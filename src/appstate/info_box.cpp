/*
 * Fills the Info box from its generated form, adds the icons and lets OK end it with result 1.
 */
#include "appstate/info_box.h"

#include <QPushButton>

#include "platform/qt/control_id.h"
#include "platform/qt/icons.h"
#include "platform/qt/message_box.h"
#include "ui_INFO.h"

namespace orbilo::shell {

INFO::INFO(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::INFO>()) {
  ui_->setupUi(this);
  setWindowIcon(platform::applicationIcon());
  ui_->picture->setPixmap(platform::applicationIcon().pixmap(64, 64));
  okButton()->setIcon(platform::buttonIcon(platform::ButtonPicture::Ok));
  connect(okButton(), &QPushButton::clicked, this, [this] { done(1); });
}

// Defined here, where Ui::INFO is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
INFO::~INFO() = default;

QPushButton* INFO::okButton() const { return platform::control<QPushButton>(this, platform::kIdOk); }

}  // namespace orbilo::shell
