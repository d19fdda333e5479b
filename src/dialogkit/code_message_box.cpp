/*
 * Looks up a code's text and passes it on as UTF-8, with the view's own length instead of a
 * terminator.
 */
#include "dialogkit/code_message_box.h"

#include <QString>

#include "appstate/app_state.h"
#include "dialogkit/code_messages.h"

namespace orbilo::dialogkit {

void showCodeMessage(shell::AppState& state, int code) {
  const std::string_view text = codeMessageText(code);
  state.tell(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace orbilo::dialogkit
