// Feeds arbitrary terminal bytes to the key decoder and the decoded keys to
// the field editor on an 80 x 25 screen. Whatever arrives, the decoder only
// delivers plain codes or known extended keys, and the editor keeps its text
// within the field and its cursor inside it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "installer/textwindows/char_sets.h"
#include "installer/textwindows/field_editor.h"
#include "installer/textwindows/text_screen.h"
#include "platform/console/key_decoder.h"

namespace {

using orbilo::console::keys::KeyCode;

class FuzzTerminal final : public orbilo::console::Terminal {
 public:
  explicit FuzzTerminal(std::deque<KeyCode> keys) : keys_(std::move(keys)) {}
  orbilo::console::ScreenBuffer& screen() override { return screen_; }
  void present() override {}
  KeyCode readKey() override {
    if (keys_.empty()) return orbilo::console::keys::kEnter;  // ends the editing
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void pause(std::chrono::milliseconds) override {}
  void suspend() override {}
  void resume() override {}
  [[nodiscard]] bool done() const { return keys_.empty(); }

 private:
  orbilo::console::ScreenBuffer screen_;
  std::deque<KeyCode> keys_;
};

void check(bool condition) {
  if (!condition) std::abort();
}

bool knownKey(KeyCode key) {
  if (key < 256) return true;
  using namespace orbilo::console::keys;
  for (const KeyCode known : {kF1,   kF2,       kF3,     kF4,  kF5,       kF6,        kF7,      kF8,
                              kF9,   kF10,      kHome,   kUp,  kPageUp,   kLeft,      kRight,   kEnd,
                              kDown, kPageDown, kInsert, kDel, kCtrlLeft, kCtrlRight, kCtrlEnd, kCtrlHome}) {
    if (key == known) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orbilo::console::KeyDecoder decoder;
  std::vector<KeyCode> keys;
  for (std::size_t i = 0; i < size; ++i) {
    decoder.feed(data[i], keys);
    // A zero byte stands for a pause in the input.
    if (data[i] == 0) decoder.flush(keys);
  }
  decoder.flush(keys);
  check(!decoder.pending());
  for (const KeyCode key : keys) check(knownKey(key));

  FuzzTerminal terminal(std::deque<KeyCode>(keys.begin(), keys.end()));
  orbilo::installer::MemoryBudget memory;
  orbilo::installer::TextScreen screen(terminal, memory);
  const char exitKeys[] = {27, 13, 0x48, 0x50, 0x3C};
  orbilo::installer::FieldSetup field;
  field.column = 13;
  field.row = 9;
  field.maxLength = 78;
  field.visibleWidth = 21;
  field.allowed = orbilo::installer::charsets::kGeneral;
  field.exitKeys = std::string_view(exitKeys, sizeof exitKeys);
  std::string text = "orbilo";
  while (!terminal.done()) {
    int cursor = 0;
    (void)orbilo::installer::editField(screen, text, field,
                                       cursor);  // any key may end it: the state is checked
    check(text.size() <= static_cast<std::size_t>(field.maxLength));
    check(cursor >= 0 && cursor < field.maxLength);
    check(text.empty() || text.back() != ' ');
  }
  return 0;
}
