#pragma once
// A print job: the request's pages drawn into a PDF of A4 at a fixed
// resolution, which is then either kept (saved as PDF) or handed to a print
// queue as one job. The PDF is written to a temporary file first and
// checked (Qt's PDF writer reports neither write errors nor a cancel): a
// cancelled or failed job leaves no file and sends nothing.
//
// `progress` is asked after every page with the pages done so far; false
// cancels the job at once.

#include <QPageLayout>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

#include "printing/job/print_queues.h"
#include "printing/job/print_result.h"
#include "printing/layout/print_request.h"
#include "printing/layout/print_source.h"

namespace orbilo::printing {

using PageProgress = std::function<bool(int pagesDone)>;

inline constexpr int kPrintDpi = 600;
inline constexpr const char* kJobName = "ORBILO";

// The one page setup of the PDF, the print queue and the preview: the
// request's paper, upright, with margins of 10 mm. The devices are set to
// kPrintDpi, so that the layouts reckon with the same numbers on each.
[[nodiscard]] QPageLayout pageLayoutOf(const PrintRequest& request);

// Draws the request's pages on any paged device (a PDF writer, a printer, a
// preview) through `painter`, which is active on it. Returns the pages
// drawn; `cancelled` tells a stop by `progress`, `failed` a page the device
// refused.
struct DrawnPages {
  int pages = 0;
  bool cancelled = false;
  bool failed = false;
};
[[nodiscard]] DrawnPages drawPages(QPainter& painter, QPagedPaintDevice& device, int dpi,
                                   const PrintRequest& request, PrintSource& source,
                                   const PageProgress& progress);

// Draws the request into `pdfPath` (written in place). For tests and the
// two entry points below.
[[nodiscard]] PrintResult renderPdf(const PrintRequest& request, PrintSource& source,
                                    const std::string& pdfPath, const PageProgress& progress,
                                    int dpi = kPrintDpi);

// The pages as a PDF at `targetPath`: written beside it under a temporary
// name and renamed when complete, so an existing file is replaced only by a
// whole new one. Only a regular file is replaced, never a file of the
// stores in `storeBases` (platform/output/output_file.h); a refusal is a
// general error with the reason as its detail.
[[nodiscard]] PrintResult savePdf(const PrintRequest& request, PrintSource& source,
                                  const std::string& targetPath, const PageProgress& progress,
                                  const std::vector<std::string>& storeBases = {});

// The detail of a save that ran out of space.
inline constexpr const char* kPdfDirectoryFull = "Im Verzeichnis der PDF-Datei ist kein Platz mehr";

// The pages printed on `queue` as the job "ORBILO". A stopped queue gets no
// job; a job is followed (for kJobWatchMs at most, asking `progress`) until
// it is printed: one whose queue stops meanwhile is taken back and reported
// as kQueueStopped, one its printer fails is taken back and reported with
// the printer's complaint, one the system ends as "Abbruch durch SPOOLER".
inline constexpr const char* kQueueStopped = "Drucker angehalten";
inline constexpr int kJobWatchMs = 5000;
inline constexpr int kJobPollMs = 100;
[[nodiscard]] PrintResult printOnQueue(const PrintRequest& request, PrintSource& source, PrintQueues& queues,
                                       const std::string& queue, const PageProgress& progress);

// The pages the job will print, for the question before a long job: the
// layouts run on the page setup and fonts of the PDF with nothing drawn.
[[nodiscard]] int countPages(const PrintRequest& request, PrintSource& source);

}  // namespace orbilo::printing
