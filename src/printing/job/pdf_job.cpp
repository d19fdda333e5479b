/*
 * Lays out the pages of a request and sends them to a PDF, a print queue or any paged device a
 * caller passes in. Counting and drawing share pageLayoutOf, footerHeight and layOut, so the count
 * matches the pages drawn later. drawPages does the drawing; renderPdf wraps it into a finished
 * file, which savePdf puts at the user's path and printOnQueue submits and follows. A PageProgress
 * callback runs through all of it and stops the work when it returns false.
 */
#include "printing/job/pdf_job.h"

#include <sys/statvfs.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QThread>

#include "platform/output/output_file.h"
#include "printing/layout/day_list.h"
#include "printing/layout/fold_sheet.h"
#include "printing/painter/painter_surface.h"

namespace orbilo::printing {
namespace {

// 4 MiB, or 4194304 bytes: with less than this free, a PDF that failed is reported as a full disk,
// not as a general error.
constexpr qint64 kLowSpace = qint64{4} * 1024 * 1024;

// A complete PDF ends with its end-of-file marker.
bool completePdf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < 64) return false;
  // Reads only the last 1024 bytes, since the marker stands at the end with little after it. In a
  // file of 3000 bytes the search starts at 1976; a shorter file is read from 0.
  file.seek(std::max<qint64>(0, file.size() - 1024));
  return file.readAll().contains("%%EOF");
}

bool lowOnSpace(const QString& path) {
  struct statvfs s {};
  // Asks about the directory, because renderPdf has already removed the file itself. If the system
  // gives no answer, the failure counts as a general one.
  if (::statvfs(QFileInfo(path).absolutePath().toLocal8Bit().constData(), &s) != 0) return false;
  return static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize) < kLowSpace;
}

// A fresh name beside `target` that no file has yet.
QString temporaryBeside(const QString& target) {
  // Opening creates the file, which reserves the name. With automatic removal off it outlives this
  // function, so the caller has to delete it. An empty result means it could not be created.
  QTemporaryFile file(QFileInfo(target).absolutePath() + QStringLiteral("/.orbilo-druck-XXXXXX.pdf"));
  file.setAutoRemove(false);
  if (!file.open()) return {};
  return file.fileName();
}

// The footer takes the page's last line; the layouts get the rest.
int footerHeight(const PrintRequest& request, int dpi) {
  // A quarter of an inch, for example 75 pixels at 300 dpi, or nothing when there is neither a
  // file name nor a date to show.
  return !request.fileName.empty() || !request.printedOn.empty() ? dpi / 4 : 0;
}

// Runs the request's layout on pages W x H; a page end that fails stops it.
void layOut(PrintSurface& surface, PrintSource& source, int W, int H, const PrintRequest& request,
            const PrintDay& from, const PrintDay& to) {
  if (request.layout == PrintLayout::FoldSheet) {
    std::optional<PrintDay> day = from;
    // The first page is already open, so a new one is begun only from the second round on. Each
    // page returns the day the next one starts with; an empty day or one past the last ends the
    // loop.
    for (bool first = true; day && day->number <= to.number; first = false) {
      if (!first && !surface.newPage()) break;
      day = drawFoldSheetPage(surface, source, W, H, request, *day);
    }
  } else {
    (void)drawList(surface, source, W, H, request);  // a stop shows in the flags the page end sets
  }
}

}  // namespace

QPageLayout pageLayoutOf(const PrintRequest& request) {
  // Portrait with margins of 10 mm on every side, so A4 paper of 210 x 297 mm leaves 190 x 277 mm
  // for the pages.
  return QPageLayout(QPageSize(QSizeF(request.paperWidthMm, request.paperHeightMm), QPageSize::Millimeter),
                     QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// Runs the real layout on a surface that only measures, so it reads the same data as the job. A
// request without valid days or rows counts 0 pages.
int countPages(const PrintRequest& request, PrintSource& source) {
  const auto from = printDay(request.from, request.weekRule);
  const auto to = printDay(request.to, request.weekRule);
  if (!from || !to || request.rows.empty()) return 0;
  QBuffer nowhere;
  nowhere.open(QIODevice::WriteOnly);
  QPdfWriter writer(&nowhere);  // for its measures only: nothing is painted
  writer.setResolution(kPrintDpi);
  writer.setPageLayout(pageLayoutOf(request));
  MeasuringSurface surface(writer, kPrintDpi);
  // The footer is taken off here just as in drawPages; a different height would break the pages at
  // other places and make the count wrong.
  layOut(surface, source, writer.width(), writer.height() - footerHeight(request, kPrintDpi), request, *from,
         *to);
  return surface.pages();
}

DrawnPages drawPages(QPainter& painter, QPagedPaintDevice& device, int dpi, const PrintRequest& request,
                     PrintSource& source, const PageProgress& progress) {
  DrawnPages drawn;
  const auto from = printDay(request.from, request.weekRule);
  const auto to = printDay(request.to, request.weekRule);
  if (!from || !to || request.rows.empty()) {
    // Marked as failed, so that a request with nothing to draw does not pass for a finished job of
    // 0 pages.
    drawn.failed = true;
    return drawn;
  }
  const int W = device.width();
  const int footer = footerHeight(request, dpi);
  const int H = device.height() - footer;
  const auto drawFooter = [&] {
    if (footer == 0) return;
    painter.save();
    QFont font = painter.font();
    // 8 points in pixels: at 300 dpi 8 * 300 / 72 gives 33. The lower bound keeps the size valid
    // at a very low resolution.
    font.setPixelSize(std::max(1, 8 * dpi / 72));
    painter.setFont(font);
    painter.setPen(Qt::black);
    QString text = QStringLiteral("Seite %1").arg(drawn.pages);
    if (!request.fileName.empty()) text += QStringLiteral(" · ") + QString::fromStdString(request.fileName);
    if (!request.printedOn.empty())
      text += QStringLiteral(" · gedruckt am ") + QString::fromStdString(request.printedOn);
    painter.drawText(QRect(0, H, W, footer), Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, text);
    painter.restore();
  };
  // The device has its first page open once the painter is active, so counting starts at 1.
  drawn.pages = 1;
  // Runs at each page end that another page follows. The footer must come first, as after newPage
  // the painter is on the next page, and the number goes up only then because the footer prints
  // it. Returning false makes the layout stop.
  PainterSurface surface(painter, dpi, [&] {
    drawFooter();
    if (!progress(drawn.pages)) {
      drawn.cancelled = true;
      return false;
    }
    if (!device.newPage()) {
      drawn.failed = true;
      return false;
    }
    ++drawn.pages;
    return true;
  });
  layOut(surface, source, W, H, request, *from, *to);
  // No page end follows the last page, so its footer and progress call are made here. A job of 3
  // pages thus reports 1, 2 and 3, and can still be cancelled after the last.
  if (!drawn.cancelled && !drawn.failed) {
    drawFooter();
    if (!progress(drawn.pages)) drawn.cancelled = true;
  }
  return drawn;
}

PrintResult renderPdf(const PrintRequest& request, PrintSource& source, const std::string& pdfPath,
                      const PageProgress& progress, int dpi) {
  const QString path = QString::fromStdString(pdfPath);
  DrawnPages drawn;
  {
    // The block closes the writer, and with it the file, before completePdf reads the end of it.
    QPdfWriter writer(path);
    writer.setResolution(dpi);
    writer.setPageLayout(pageLayoutOf(request));
    writer.setTitle(QString::fromLatin1(kJobName));
    writer.setCreator(QStringLiteral("Orbilo"));
    QPainter painter;
    if (!painter.begin(&writer)) return {kGeneralError, 0, "Die PDF-Datei kann nicht geschrieben werden"};
    drawn = drawPages(painter, writer, dpi, request, source, progress);
    painter.end();
  }
  // An unfinished file is removed in each of these cases, so a caller finds a PDF at the path only
  // with kPrinted. A cancel is reported as such even if the file is incomplete too.
  if (drawn.cancelled || drawn.failed || !completePdf(path)) {
    QFile::remove(path);
    if (drawn.cancelled) return {kCancelled, drawn.pages, {}};
    return {lowOnSpace(path) ? kDiskFull : kGeneralError, drawn.pages, {}};
  }
  return {kPrinted, drawn.pages, {}};
}

PrintResult savePdf(const PrintRequest& request, PrintSource& source, const std::string& targetPath,
                    const PageProgress& progress, const std::vector<std::string>& storeBases) {
  // The pages go to a temporary path first, and commit() puts them in place only after a complete
  // PDF. A path that cannot be used is reported before anything is drawn.
  platform::PendingOutput output(targetPath, storeBases);
  if (!output.problem().empty()) return {kGeneralError, 0, output.problem()};
  PrintResult result = renderPdf(request, source, output.temporaryPath(), progress);
  // The printing system's "TMP-Verzeichnis ist voll" would send the user to
  // the wrong place: it is the PDF's own directory that is full.
  if (result.code == kDiskFull) result.detail = kPdfDirectoryFull;
  if (result.code != kPrinted) return result;
  if (const std::string reason = output.commit(); !reason.empty())
    return {kGeneralError, result.pages, "Die PDF-Datei kann nicht angelegt werden: " + reason};
  return result;
}

namespace {

// Follows a submitted job until it is printed, ended, failed at its printer
// or its queue stops, for at most kJobWatchMs; one still waiting then is the
// printing system's.
// A job the user will be told is not printed is taken back, so that it does
// not come out later after all.
PrintResult followJob(PrintQueues& queues, const std::string& queue, int job, const PrintResult& sent,
                      const PageProgress& progress) {
  QElapsedTimer watch;
  watch.start();
  for (;;) {
    // The job is asked about before its queue, so one already printed counts as printed even if
    // the queue has stopped since.
    const PrintQueues::JobProgress state = queues.jobState(queue, job);
    if (state.state == PrintQueues::JobState::Printed) return sent;
    // Nothing to take back here: the job has already left the queue without being printed.
    if (state.state == PrintQueues::JobState::Ended) return {kSpoolerCancelled, sent.pages, {}};
    if (state.state == PrintQueues::JobState::Failed) {
      queues.cancel(queue, job);
      return {kGeneralError, sent.pages, state.reason};
    }
    if (const PrintQueues::Condition c = queues.condition(queue); c.stopped) {
      queues.cancel(queue, job);
      return {kGeneralError, sent.pages, kQueueStopped};
    }
    // Called on every round with the same page number, which keeps the progress box responding and
    // lets "Abbrechen" withdraw a job already submitted.
    if (!progress(sent.pages)) {
      queues.cancel(queue, job);
      return {kCancelled, sent.pages, {}};
    }
    // When the time is up, the result of the drawing is returned, so a job still waiting is
    // reported as printed and is not withdrawn.
    if (watch.elapsed() >= kJobWatchMs) return sent;
    QThread::msleep(kJobPollMs);
  }
}

}  // namespace

PrintResult printOnQueue(const PrintRequest& request, PrintSource& source, PrintQueues& queues,
                         const std::string& queue, const PageProgress& progress) {
  // A stopped queue would only keep the job: nothing is drawn or sent.
  if (const PrintQueues::Condition c = queues.condition(queue); c.stopped)
    return {kGeneralError, 0, kQueueStopped};
  // Only the directory part of this path counts; no file named "x" is made.
  const QString temporary = temporaryBeside(QDir::tempPath() + QStringLiteral("/x"));
  if (temporary.isEmpty()) return {kDiskFull, 0, {}};
  PrintResult result = renderPdf(request, source, temporary.toStdString(), progress);
  if (result.code == kPrinted) {
    std::string error;
    // Copies are left to the printing system; the PDF holds the pages once. A refused submit keeps
    // the page count and passes on the system's reason, if it gave one.
    if (const auto job = queues.submit(queue, temporary.toStdString(), kJobName, request.copies, error))
      result = followJob(queues, queue, *job, result, progress);
    else
      result = {kGeneralError, result.pages, error.empty() ? std::string() : error};
  }
  // Removed only after the job has been followed, on success and failure alike; if renderPdf has
  // already deleted the file, this does nothing.
  QFile::remove(temporary);
  return result;
}

}  // namespace orbilo::printing
