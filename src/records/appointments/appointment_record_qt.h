#pragma once
// QString edges of AppointmentRecord's text, for Qt code (inline, so the
// record library links no Qt).

#include <QString>

#include "platform/codec/qstring_codec.h"
#include "records/appointments/appointment_record.h"

namespace orbilo::appointments {

[[nodiscard]] inline QString textOf(const AppointmentRecord& rec) { return codec::fromCp1252(rec.text()); }

// false (text unchanged) when the text holds a character Windows-1252 cannot
// hold or is longer than 109 characters.
[[nodiscard]] inline bool setTextFrom(AppointmentRecord& rec, const QString& text) {
  const auto bytes = codec::toCp1252(text);
  return bytes && rec.setText(*bytes);
}

}  // namespace orbilo::appointments
