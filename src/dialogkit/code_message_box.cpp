/*
 * Turns a message code into its text and shows it through the application state, choosing the call
 * by whether the code is good news.
 */
#include "dialogkit/code_message_box.h"

#include <QString>

#include "appstate/app_state.h"
#include "dialogkit/code_messages.h"
#include "platform/qt/message_box.h"

namespace orbilo::dialogkit {

void showCodeMessage(shell::AppState& state, int code) {
  const std::string_view text = codeMessageText(code);
  // The length is passed explicitly because a string_view need not end in a NUL.
  const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (codeMessageIsGoodNews(code)) {
    (void)state.message(shown, platform::kStyleInformation);  // OK only: no answer to look at
    return;
  }
  state.tell(shown);
}

}  // namespace orbilo::dialogkit
