#pragma once
// The access layer's German messages (UTF-8). These are the only reports of
// store failures a user ever sees; keep them word for word.

#include <string_view>

namespace orbilo::store::messages {

inline constexpr std::string_view kSaveFailed = "Datensatz konnte nicht gespeichert werden!";
inline constexpr std::string_view kOpenFailed = "Datei konnte nicht geöffnet werden!";
inline constexpr std::string_view kOverwriteFailed = "Der Datensatz konnte nicht ueberschrieben werden!";
inline constexpr std::string_view kNextAtEnd = "Dateiende!";
inline constexpr std::string_view kPrevAtStart = "Dateianfang!";
inline constexpr std::string_view kFirstFailed = "Dateianfang ?";
inline constexpr std::string_view kLastFailed = "Dateiende ?";
inline constexpr std::string_view kDeleteFailed = "Datensatz konnte nicht geloescht werden";
inline constexpr std::string_view kCloseFailed = "Datei konnte nicht geschlossen werden!";

}  // namespace orbilo::store::messages
