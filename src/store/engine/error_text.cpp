#include "store/engine/error_text.h"

#include <cstdarg>
#include <cstdio>

namespace orbilo::store {

int ErrorText::fail(int result, const char* format, ...) {
  // Messages carry whole paths, which may be long: size the text first.
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  text_ = operation_;
  text_ += ": ";
  if (length > 0) {
    const std::size_t at = text_.size();
    text_.resize(at + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text_.data() + at, static_cast<std::size_t>(length) + 1, format, again);
    text_.resize(at + static_cast<std::size_t>(length));
  }
  va_end(again);
  return result;
}

}  // namespace orbilo::store
