#include "error_text.h"

#include <cstdarg>
#include <cstdio>

namespace orbilo::store {

void ErrorText::fail(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  text_ = operation_;
  text_ += ": ";
  text_ += message;
}

}  // namespace orbilo::store
