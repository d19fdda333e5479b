/*
 * Fills the generated form and gives its OK button the same result as reject().
 */
#include "appstate/info_box.h"

#include <QPushButton>

#include "platform/qt/icons.h"
#include "ui_INFO.h"

namespace orbilo::shell {

INFO::INFO(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::INFO>()) {
  ui_->setupUi(this);
  setWindowIcon(platform::applicationIcon());
  ui_->picture->setPixmap(platform::applicationIcon().pixmap(64, 64));
  ui_->id1->setIcon(platform::buttonIcon(platform::ButtonPicture::Ok));
  connect(ui_->id1, &QPushButton::clicked, this, [this] { done(1); });
}

// Defaulted here because the unique_ptr needs the complete Ui::INFO to delete it.
INFO::~INFO() = default;

}  // namespace orbilo::shell
