#pragma once
// The store's one program-wide diagnostic, "%s: %s": the name of the store
// operation last entered and the message of its last failure. Never shown to
// the user; the access layer composes its own German messages.

#include <cstdint>
#include <string>
#include <utility>

namespace orbilo::store {

class ErrorText {
 public:
  // Records the operation's name; most operations also empty the text.
  void enter(const char* operation, bool clear = true) {
    operation_ = operation;
    if (clear) {
      text_.clear();
      ++clears_;
    }
  }
  // How many times the text was emptied by an entered operation: a text
  // composed later for an earlier operation stands only while this is unchanged.
  std::uint64_t clears() const { return clears_; }
  void replaceText(std::string text) { text_ = std::move(text); }
  // Composes "<operation>: <message>" from a printf-style message and gives
  // back `result`, so that a failing step reads `return error.fail(-1, ...)`.
  [[gnu::format(printf, 3, 4)]] int fail(int result, const char* format, ...);
  const std::string& text() const { return text_; }
  const char* operation() const { return operation_; }

 private:
  const char* operation_ = "";
  std::string text_;
  std::uint64_t clears_ = 0;
};

}  // namespace orbilo::store
