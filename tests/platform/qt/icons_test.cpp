/*
 * Paints the pictures at twice the normal density and checks the pixels instead of comparing with
 * stored images. Each picture is converted to one fixed format, its painted pixels are counted,
 * and its bytes go into a set, whose final size tells how many pictures differ.
 */
#include "platform/qt/icons.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <set>

namespace orbilo::platform {
namespace {

TEST(Icons, EveryRowBitmapIsDrawnDistinctAndSharpAtHighDensity) {
  const QStringList names = rowBitmapNames();
  // The list is compared with its order, so moving a name fails as well as dropping one.
  ASSERT_EQ(names, (QStringList{"BFEST", "BNORMAL", "BGEBURSTAG", "BALARM", "BFESTNORMAL", "BNOTIZ",
                                "BHTHEMA", "BHGRUPPEF", "BPRIO1", "BPRIO2", "BPRIO3", "BPRIO0N", "BPRIO1N",
                                "BPRIO2N", "BPRIO3N"}));
  std::set<QByteArray> seen;
  for (const QString& name : names) {
    const QPixmap pm = rowBitmap(name, 2.0);
    ASSERT_FALSE(pm.isNull()) << name.toStdString();
    // At a ratio of 2.0 the pixmap has twice the pixels each way, but its device independent size
    // stays that of a row bitmap.
    EXPECT_EQ(pm.size(), rowBitmapSize() * 2) << name.toStdString();
    EXPECT_EQ(pm.deviceIndependentSize().toSize(), rowBitmapSize());
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) painted += qAlpha(img.pixel(x, y)) > 0;
    EXPECT_GT(painted, img.width() * img.height() / 8) << name.toStdString() << " is nearly empty";
    // ARGB32 rows have no padding, so equal pictures give equal bytes. The QByteArray copies them
    // and outlives the image.
    seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(names.size())) << "two row bitmaps look the same";
  EXPECT_TRUE(rowBitmap(QStringLiteral("BUNBEKANNT")).isNull());
}

TEST(Icons, ButtonPicturesAndApplicationIconPaintAtAnySize) {
  std::set<QByteArray> seen;
  int count = 0;
  // Covers the enumerators from Ok to Today, so a picture added after Today needs a new end here.
  for (int p = static_cast<int>(ButtonPicture::Ok); p <= static_cast<int>(ButtonPicture::Today);
       ++p, ++count) {
    const QIcon icon = buttonIcon(static_cast<ButtonPicture>(p));
    const QPixmap pm = icon.pixmap(QSize(32, 32), 2.0);
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(img.size(), QSize(64, 64)) << p;
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) painted += qAlpha(img.pixel(x, y)) > 0;
    // 64 x 64 is 4096 pixels, and 4096 / 20 gives 204, so at least 205 must be painted.
    EXPECT_GT(painted, img.width() * img.height() / 20) << "picture " << p << " is nearly empty";
    seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
  }
  // One shared picture makes the set exactly one smaller than the count; a second pair of equals
  // would fail.
  EXPECT_EQ(static_cast<int>(seen.size()), count - 1) << "only OK and Ja share a picture";
  const QImage app = applicationIconImage(256);
  EXPECT_EQ(app.size(), QSize(256, 256));
  EXPECT_EQ(app.pixelColor(128, 200).alpha(), 255);
}

}  // namespace
}  // namespace orbilo::platform
