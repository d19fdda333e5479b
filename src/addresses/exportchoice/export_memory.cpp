/*
 * Stores an ExportSettings as five text entries of one profile section and rebuilds it from them.
 * Recalling checks what it reads and gives either complete settings or none, so one bad digit or
 * separator discards the whole choice. Both directions share the key names below, and byteText and
 * byteOf must stay each other's reverse.
 */
#include "addresses/exportchoice/export_memory.h"

#include <QString>

#include "platform/qt/profile.h"

namespace orbilo::addresses {

namespace {

const QString kSection = QStringLiteral("Adressensteuerdatei");
const QString kFields = QStringLiteral("Felder");
const QString kFieldSeparator = QStringLiteral("Feldtrenner");
const QString kRecordSeparator = QStringLiteral("Satztrenner");
const QString kCharset = QStringLiteral("Zeichensatz");
const QString kGuard = QStringLiteral("Formelschutz");
const QString kUtf8 = QStringLiteral("UTF-8");
const QString kWindows1252 = QStringLiteral("Windows-1252");

QString byteText(const std::string& separator) {
  if (separator.empty()) return {};
  // The cast keeps bytes above 127 positive: 0xA7 is stored as 167, where a signed char would give
  // -89, which byteOf refuses.
  return QString::number(static_cast<unsigned char>(separator[0]));
}

std::optional<std::string> byteOf(const QString& text) {
  // Empty text is a valid answer, no separator, and differs from std::nullopt, which means
  // unreadable.
  if (text.isEmpty()) return std::string();
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < 1 || value > 255) return std::nullopt;
  return std::string(1, static_cast<char>(value));
}

}  // namespace

std::optional<ExportSettings> recallExportChoice(const platform::Profile& profile) {
  const auto fields = profile.read(kSection, kFields);
  // The digits are matched to fields by position alone, so a list of another length is refused.
  if (!fields || fields->size() != static_cast<qsizetype>(kExportFieldCount)) return std::nullopt;
  ExportSettings s;
  for (std::size_t i = 0; i < kExportFieldCount; ++i) {
    const QChar c = fields->at(static_cast<qsizetype>(i));
    if (c != QLatin1Char('0') && c != QLatin1Char('1')) return std::nullopt;
    s.fields[i] = c == QLatin1Char('1');
  }
  const auto field = byteOf(profile.readString(kSection, kFieldSeparator));
  const auto record = byteOf(profile.readString(kSection, kRecordSeparator));
  if (!field || !record) return std::nullopt;
  s.fieldSeparator = *field;
  s.recordSeparator = *record;
  // Any text but exactly "Windows-1252" gives UTF-8; a damaged entry here does not fail the
  // recall.
  s.charset = profile.readString(kSection, kCharset) == kWindows1252 ? Charset::Windows1252 : Charset::Utf8;
  s.guardFormulas = profile.readString(kSection, kGuard) != QLatin1String("0");
  return s;
}

bool rememberExportChoice(platform::Profile& profile, const ExportSettings& settings) {
  QString fields;
  for (const bool chosen : settings.fields) fields += chosen ? QLatin1Char('1') : QLatin1Char('0');
  // The chain stops at the first failed write; entries written before it are not taken back here.
  return profile.write(kSection, kFields, fields) &&
         profile.write(kSection, kFieldSeparator, byteText(settings.fieldSeparator)) &&
         profile.write(kSection, kRecordSeparator, byteText(settings.recordSeparator)) &&
         profile.write(kSection, kCharset, settings.charset == Charset::Utf8 ? kUtf8 : kWindows1252) &&
         profile.write(kSection, kGuard, settings.guardFormulas ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace orbilo::addresses
