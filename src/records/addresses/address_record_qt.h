#pragma once
// QString edges of AddressRecord's fields, for Qt code (inline, so the
// record library links no Qt).

#include <QString>

#include "platform/codec/qstring_codec.h"
#include "records/addresses/address_record.h"

namespace orbilo::addresses {

[[nodiscard]] inline QString fieldOf(const AddressRecord& rec, store::Field f) {
  return codec::fromCp1252(rec.get(f));
}

// false (field unchanged) when the text holds a character Windows-1252
// cannot hold or does not fit the field.
[[nodiscard]] inline bool setFieldFrom(AddressRecord& rec, store::Field f, const QString& text) {
  const auto bytes = codec::toCp1252(text);
  return bytes && rec.set(f, *bytes);
}

}  // namespace orbilo::addresses
