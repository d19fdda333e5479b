#pragma once
// The program's own pictures, drawn with QPainter at whatever size and pixel
// density they are asked for, so they stay crisp on high-density screens.
// None is taken from elsewhere.
//
// Row bitmaps: the 15 pictures of the day planner's rows, by their resource
// names (frozen: the planner's row table refers to them by name).
//   "BNORMAL" "BPRIO1" "BPRIO2" "BPRIO3"     appointment, priority normal .. very important
//   "BPRIO0N" "BPRIO1N" "BPRIO2N" "BPRIO3N"  the same with a note
//   "BALARM"      appointment or topic with an alarm (a bell)
//   "BHTHEMA"     topic of the day
//   "BGEBURSTAG"  birthday from the address book
//   "BFEST"       fixed appointment of the object
//   "BFESTNORMAL" appointment and fixed appointment in one slot
//   "BHGRUPPEF"   fixed appointment for all objects
//   "BNOTIZ"      note without priority
// All row bitmaps share one logical size, rowBitmapSize(), so the planner's
// text column starts at the same place in every row.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

namespace orbilo::platform {

// Logical size (device-independent pixels) of every row bitmap.
[[nodiscard]] QSize rowBitmapSize();

// The names of the 15 row bitmaps in the order of the list above.
[[nodiscard]] QStringList rowBitmapNames();

// The row bitmap `name` at `devicePixelRatio` (its pixmap has that ratio set,
// so it paints at rowBitmapSize() logical pixels). A null pixmap for an
// unknown name.
[[nodiscard]] QPixmap rowBitmap(const QString& name, qreal devicePixelRatio = 1.0);

// Paints row bitmap `name` into `rect`; false for an unknown name.
[[nodiscard]] bool paintRowBitmap(QPainter& painter, const QRectF& rect, const QString& name);

// The mark of an alarm over a row bitmap painted into `rect`: a fixed
// appointment with an alarm keeps its own picture and shows the bell too.
void paintAlarmMark(QPainter& painter, const QRectF& rect);
// A copy of the row bitmap `picture` with the alarm mark.
[[nodiscard]] QPixmap withAlarmMark(const QPixmap& picture);

// Pictures of the picture buttons.
enum class ButtonPicture {
  Ok,
  Back /* "Zurück" */,
  Help,
  Save,
  Delete,
  Left,
  Right,
  Up,
  Down,
  FastLeft /* "<<" */,
  FastRight /* ">>" */,
  New,
  Print,
  Search,
  Calendar,
  Yes,
  No,
  Edit,
  Export,
  Alarm,
  Today
};

// A scalable icon for the picture button (any size, any pixel density).
[[nodiscard]] QIcon buttonIcon(ButtonPicture picture);

// "DREIECK": the application icon of the planner (and of its desktop entries).
[[nodiscard]] QIcon applicationIcon();
// The application icon as an image of `pixels` x `pixels`, for the icon theme.
[[nodiscard]] QImage applicationIconImage(int pixels);
// Paints the application icon into `rect` on any paint device (an image, an
// SVG generator for the scalable theme icon).
void paintApplicationIcon(QPainter& painter, const QRectF& rect);

// Puts the application icon into the user's icon theme as "orbilo"
// (<dataHome>/icons/hicolor/<n>x<n>/apps/orbilo.png for the usual sizes), so
// desktop entries can name it. Existing files are left alone. False when a
// file could not be written. The files this call made are appended to
// `created` when given (an uninstall removes exactly those).
[[nodiscard]] bool installApplicationIcon(const QString& dataHome, QStringList* created = nullptr);

}  // namespace orbilo::platform
