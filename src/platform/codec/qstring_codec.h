#pragma once
// QString edges of the codec, for Qt code only (inline, so the codec library
// itself links no Qt).

#include <QString>
#include <optional>
#include <string>

#include "platform/codec/codec.h"

namespace orbilo::codec {

inline QString fromCp1252(std::string_view bytes) { return QString::fromStdString(cp1252ToUtf8(bytes)); }

// std::nullopt when the text holds a character Windows-1252 cannot hold.
inline std::optional<std::string> toCp1252(const QString& text) { return utf8ToCp1252(text.toStdString()); }

inline QString fromCp437(std::string_view bytes) { return QString::fromStdString(cp437ToUtf8(bytes)); }

}  // namespace orbilo::codec
