/*
 * Works out from the font metrics and the row kind where a row's parts go and which picture it
 * gets, without drawing anything. layoutRow and rowHeight use the same picture size, so the
 * picture fits a row of that height. The label and picture columns keep their width even when they
 * are empty.
 */
#include "appointments/planner/row_layout.h"

#include <QFontMetrics>
#include <algorithm>
#include <array>

#include "appstate/planner_row.h"
#include "platform/qt/icons.h"

namespace orbilo::planner {

namespace {

struct KindPicture {
  int kind;
  const char* name;
};

// The first match wins, and kinds may share a name. The array size must equal the number of
// entries, or the rest would be zero entries with a null name.
constexpr std::array<KindPicture, 16> kPictures{{
    {shell::kRowAlarm, "BALARM"},
    {shell::kRowTopic, "BHTHEMA"},
    {shell::kRowBirthday, "BGEBURSTAG"},
    {shell::kRowFixed, "BFEST"},
    {shell::kRowFixedAndNormal, "BFESTNORMAL"},
    {shell::kRowFixedAll, "BHGRUPPEF"},
    {shell::kRowNote, "BNOTIZ"},
    {shell::kRowTopicNote, "BNOTIZ"},
    {160, "BNORMAL"},
    {161, "BPRIO1"},
    {162, "BPRIO2"},
    {163, "BPRIO3"},
    {170, "BPRIO0N"},
    {171, "BPRIO1N"},
    {172, "BPRIO2N"},
    {173, "BPRIO3N"},
}};

constexpr int kMargin = 2;

}  // namespace

QString rowBitmapName(int rowKind) {
  if (rowKind <= 0) return {};
  for (const KindPicture& p : kPictures)
    if (p.kind == rowKind) return QString::fromLatin1(p.name);
  return {};
}

bool isBlueRow(int rowKind) { return rowKind == shell::kRowTopic || rowKind == shell::kRowTopicNote; }

int rowHeight(const QFontMetrics& metrics) {
  // The margin counts above and below: a text height of 15 and a picture height of 16 give 16 + 2
  // * 2 = 20.
  return std::max(metrics.height(), platform::rowBitmapSize().height()) + 2 * kMargin;
}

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

  // A birthday row gets no label rectangle, but its text still starts after the label column.
  if (rowKind != shell::kRowBirthday && indent == RowIndent::TimeLabel)
    out.labelRect = QRect(left, itemRect.top(), w, itemRect.height());
  if (!rowBitmapName(rowKind).isEmpty()) {
    const int top = itemRect.top() + (itemRect.height() - picture.height()) / 2;
    out.bitmapRect = QRect(QPoint(left + w + charWidth / 2, top), picture);
  }
  const int textLeft = left + w + b;
  // QRect::right() is the last pixel inside, hence the + 1. For an item at 0 with width 200 and
  // textLeft 70 this is 199 - 2 - 70 + 1 = 128, so the text ends at 197 and two pixels stay free.
  // A row too narrow for text gets 0, not a negative width.
  const int textWidth = std::max(0, itemRect.right() - kMargin - textLeft + 1);
  out.textRect = QRect(textLeft, itemRect.top(), textWidth, itemRect.height());
  out.text = metrics.elidedText(text, Qt::ElideRight, textWidth);
  return out;
}

}  // namespace orbilo::planner
