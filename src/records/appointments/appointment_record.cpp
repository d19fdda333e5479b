/*
 * Reads the object code as a number and converts the text field to and from UTF-8; a text that
 * fails conversion never reaches setText.
 */
#include "records/appointments/appointment_record.h"

#include "platform/codec/codec.h"

namespace orbilo::appointments {

int AppointmentRecord::objectCode() const {
  const std::string code = objectCodeText();
  if (code.size() != 4) return 0;
  int value = 0;
  for (char c : code) {
    if (c < '0' || c > '9') return 0;
    // "0851" runs through 0, 8, 85 to 851.
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string AppointmentRecord::textUtf8() const { return codec::cp1252ToUtf8(text()); }

bool AppointmentRecord::setTextUtf8(std::string_view utf8) {
  const auto bytes = codec::utf8ToCp1252(utf8);
  return bytes && setText(*bytes);
}

}  // namespace orbilo::appointments
