#pragma once
// Shows a coded message (code_messages.h): its text, no caption, the
// exclamation icon (the information icon for a success).

namespace orbilo::shell {
class AppState;
}

namespace orbilo::dialogkit {

void showCodeMessage(shell::AppState& state, int code);

}  // namespace orbilo::dialogkit
