#pragma once
// A CUPS scheduler of the test's own: cupsd on a private socket with one
// raw queue whose backend writes each job to a file. Nothing of the
// machine's printing is used or changed. ok() is false (with the reason)
// where cupsd cannot be started here.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orbilo::printing::testing {

class PrivateCups {
 public:
  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  [[nodiscard]] bool ok() const { return problem_.isEmpty(); }
  [[nodiscard]] const QString& problem() const { return problem_; }
  [[nodiscard]] static QString queue() { return QStringLiteral("orbilotest"); }
  // Where the queue's backend writes the job it last received.
  [[nodiscard]] QString jobFile() const { return dir_.filePath(QStringLiteral("out/job.pdf")); }
  // Waits until a job has arrived completely (up to 20 s).
  [[nodiscard]] bool waitForJob() const;
  // A second queue that exists but does not accept jobs (cupsreject); empty
  // with the reason in problem() when it cannot be made.
  [[nodiscard]] QString addRejectingQueue();
  // A queue whose backend fails every job, as a printer that is switched
  // off does; empty with the reason in problem() when it cannot be made.
  [[nodiscard]] QString addFailingQueue();
  // Stops a queue as its administrator does (cupsdisable).
  [[nodiscard]] bool stop(const QString& queue);
  // The jobs of a queue not yet done with (pending, held, processing).
  [[nodiscard]] static int activeJobs(const QString& queue);

 private:
  bool start();
  bool admin(const QString& program, const QStringList& args);

  QTemporaryDir dir_;
  QProcess cupsd_;
  QString problem_;
  QString socket_;
};

}  // namespace orbilo::printing::testing
