#pragma once
// Where the access layer's messages go.
//
// The program plugs in a sink that shows a modal message box (style 48, the
// exclamation icon and OK, no caption of its own, owned by the window with
// the focus) and returns when the user has closed it. Tests plug in a
// RecordingSink. Texts are UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace orbilo::store {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows text and returns once the user has acknowledged it.
  virtual void showMessage(std::string_view utf8) = 0;
};

// Keeps every message in order; shows nothing.
class RecordingSink final : public MessageSink {
 public:
  void showMessage(std::string_view utf8) override { messages.emplace_back(utf8); }
  std::vector<std::string> messages;
};

}  // namespace orbilo::store
