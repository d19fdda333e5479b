// orbilo-desktop-data DIR: writes what the desktop needs to show Orbilo,
// drawn and worded by the program's own code, so the installed theme icon and
// MIME type are the same as those the group set-up registers per user:
//   DIR/icons/hicolor/<n>x<n>/apps/orbilo.png   n = 16 ... 256
//   DIR/icons/hicolor/scalable/apps/orbilo.svg
//   DIR/mime/packages/orbilo-termine.xml
// Exit 0 when every file was written, 1 otherwise.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <cstdlib>

#include "groupsetup/dt_registration.h"
#include "platform/qt/icons.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSvgUnits = 256;

bool writeSvg(const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(kSvgUnits, kSvgUnits));
  svg.setViewBox(QRect(0, 0, kSvgUnits, kSvgUnits));
  svg.setTitle(QStringLiteral("Orbilo"));
  svg.setDescription(QStringLiteral("Orbilo Terminplaner"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  orbilo::platform::paintApplicationIcon(painter, QRectF(0, 0, kSvgUnits, kSvgUnits));
  return painter.end();
}

bool writeText(const QString& path, const QString& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0 &&
         file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  // Painting needs a GUI application, never a display.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("Aufruf: orbilo-desktop-data VERZEICHNIS\n", stderr);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  for (const int pixels : kSizes) {
    const QString dir = QStringLiteral("icons/hicolor/%1x%1/apps").arg(pixels);
    ok = out.mkpath(dir) &&
         orbilo::platform::applicationIconImage(pixels).save(out.filePath(dir + "/orbilo.png"), "PNG") && ok;
  }
  ok = out.mkpath(QStringLiteral("icons/hicolor/scalable/apps")) &&
       writeSvg(out.filePath(QStringLiteral("icons/hicolor/scalable/apps/orbilo.svg"))) && ok;
  ok = out.mkpath(QStringLiteral("mime/packages")) &&
       writeText(out.filePath(QStringLiteral("mime/packages/orbilo-termine.xml")),
                 orbilo::groupsetup::mimePackageXml()) &&
       ok;
  if (!ok) std::fputs("orbilo-desktop-data: nicht alle Dateien geschrieben\n", stderr);
  return ok ? 0 : 1;
}
