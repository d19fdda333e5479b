/*
 * Turns a row kind into its picture name, spoken words and colour, and an item rectangle into
 * places for label, picture and text. One table feeds both the picture and the words, so the two
 * cannot drift apart. layoutRow asks the same table whether a kind has a picture, and rowHeight
 * uses the same picture size and margin, so a row is high enough for what is placed in it.
 */
#include "appointments/planner/row_layout.h"

#include <QFontMetrics>
#include <algorithm>
#include <array>

#include "appstate/planner_row.h"
#include "platform/qt/icons.h"

namespace orbilo::planner {

namespace {

// Each kind's picture and what it says in words, for those who cannot see
// it (a screen reader speaks the words after the row's text).
struct KindPicture {
  int kind;
  const char* name;
  const char* words;  // UTF-8
};

// clang-format off
constexpr std::array<KindPicture, 16> kPictures{{
    {shell::kRowAlarm,          "BALARM",      "Alarm"},
    {shell::kRowTopic,          "BHTHEMA",     "Thema"},
    {shell::kRowBirthday,       "BGEBURSTAG",  "Geburtstag"},
    {shell::kRowFixed,          "BFEST",       "fester Termin"},
    {shell::kRowFixedAndNormal, "BFESTNORMAL", "fester Termin und Termin"},
    {shell::kRowFixedAll,       "BHGRUPPEF",   "fester Termin für alle Objekte"},
    {shell::kRowNote,           "BNOTIZ",      "Notiz"},
    {shell::kRowTopicNote,      "BNOTIZ",      "Thema, Notiz"},
    {160,                       "BNORMAL",     "normal"},
    {161,                       "BPRIO1",      "wichtig"},
    {162,                       "BPRIO2",      "wichtiger"},
    {163,                       "BPRIO3",      "sehr wichtig"},
    {170,                       "BPRIO0N",     "normal, Notiz"},
    {171,                       "BPRIO1N",     "wichtig, Notiz"},
    {172,                       "BPRIO2N",     "wichtiger, Notiz"},
    {173,                       "BPRIO3N",     "sehr wichtig, Notiz"},
}};
// clang-format on

constexpr int kMargin = 2;

}  // namespace

QString rowBitmapName(int rowKind) {
  // Zero and negative kinds never reach the table, so they count as having no picture.
  if (rowKind <= 0) return {};
  for (const KindPicture& p : kPictures)
    if (p.kind == rowKind) return QString::fromLatin1(p.name);
  return {};
}

QString rowKindWords(int rowKind) {
  if (rowKind <= 0) return {};
  for (const KindPicture& p : kPictures)
    if (p.kind == rowKind) return QString::fromUtf8(p.words);
  return {};
}

// Joins the words with a comma: kind 161 on "11.00 Impfung" gives "11.00 Impfung, wichtig". A kind
// without words leaves the text as it is.
QString spokenRow(const QString& shown, int rowKind) {
  const QString words = rowKindWords(rowKind);
  // The topic row's label says "Thema" already.
  if (words.isEmpty() || (rowKind == shell::kRowTopic && shown.startsWith(words))) return shown;
  return shown + QStringLiteral(", ") + words;
}

bool isBlueRow(int rowKind) { return rowKind == shell::kRowTopic || rowKind == shell::kRowTopicNote; }

int rowHeight(const QFontMetrics& metrics) {
  // The margin counts above and below: a 15 pixel font and a 16 pixel picture give 16 + 4 = 20.
  return std::max(metrics.height(), platform::rowBitmapSize().height()) + 2 * kMargin;
}

// Example with an item from 0 to 199, a label width of 30, a digit width of 6 and a picture 16
// wide: the label starts at 2, the picture at 2 + 30 + 3 = 35, the text at 2 + 30 + 22 = 54.
RowLayout layoutRow(const QFontMetrics& metrics, const QRect& itemRect, int rowKind, const QString& text,
                    RowIndent indent) {
  RowLayout out;
  const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
  const int left = itemRect.left() + kMargin;
  // The label column is as wide as "12.00", or as "Thema" where a font makes
  // that wider, so the topic's label is never cut.
  const int w = indent == RowIndent::TimeLabel ? std::max(metrics.horizontalAdvance(QStringLiteral("12.00")),
                                                          metrics.horizontalAdvance(QStringLiteral("Thema")))
                                               : 1;
  const QSize picture = platform::rowBitmapSize();
  const int b = picture.width() + charWidth;

  // A birthday row has no label rectangle, yet w still counts below, so its text starts in the
  // same column as the others.
  if (rowKind != shell::kRowBirthday && indent == RowIndent::TimeLabel)
    out.labelRect = QRect(left, itemRect.top(), w, itemRect.height());
  if (!rowBitmapName(rowKind).isEmpty()) {
    const int top = itemRect.top() + (itemRect.height() - picture.height()) / 2;
    out.bitmapRect = QRect(QPoint(left + w + charWidth / 2, top), picture);
  }
  const int textLeft = left + w + b;
  // QRect::right() is the last pixel inside the rectangle, hence the + 1: 199 - 2 - 54 + 1 = 144,
  // which covers 54 to 197 and leaves the margin free. In a very narrow item the width stops at 0
  // instead of going negative.
  const int textWidth = std::max(0, itemRect.right() - kMargin - textLeft + 1);
  out.textRect = QRect(textLeft, itemRect.top(), textWidth, itemRect.height());
  out.text = metrics.elidedText(text, Qt::ElideRight, textWidth);
  return out;
}

}  // namespace orbilo::planner
