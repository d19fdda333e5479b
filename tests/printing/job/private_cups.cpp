/*
 * Sets up a CUPS scheduler in a temporary directory, makes a raw queue on it and points this
 * process's CUPS calls at it. The constructor runs start(), which lays out the directories, writes
 * the backend and both configuration files, launches cupsd, waits for its socket and creates the
 * queue through admin(). A failed step leaves its reason in problem_, on which ok() rests, so
 * tests must check ok() before printing. A job travels through cupsd to the capture backend, which
 * drops it at jobFile(), where waitForJob() looks for it. The destructor ends the scheduler and
 * resets the CUPS server setting.
 */
#include "tests/printing/job/private_cups.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

namespace orbilo::printing::testing {
namespace {

// False when the file cannot be opened, is written short or refuses its permissions. Empty
// permissions mean the file keeps those it was created with, as the configuration files do; the
// backends must pass an executable set.
bool write(const QString& path, const QByteArray& text, QFile::Permissions permissions = {}) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
  f.close();
  return permissions ? f.setPermissions(permissions) : true;
}

// The backend: prints its device line when asked, else copies the job to
// the file its device URI names.
constexpr const char* kBackend =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture to a file\"'; exit 0; fi\n"
    "out=${DEVICE_URI#capture:}\n"
    "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
    "mv \"$out.part\" \"$out\"\n";

// A backend that lists itself and fails every job.
constexpr const char* kFailingBackend =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct failing \"Unknown\" \"Always fails\"'; exit 0; fi\n"
    "echo 'ERROR: Der Drucker antwortet nicht' >&2\n"
    "exit 1\n";

// Looks in these two directories instead of PATH, because an ordinary user's PATH often lacks
// /usr/sbin. Empty when the tool is in neither.
QString adminTool(const char* name) {
  return QStandardPaths::findExecutable(QString::fromLatin1(name), {"/usr/sbin", "/usr/bin"});
}

}  // namespace

// A socket's path may hold about 100 bytes: the sandbox's temporary
// directory can be deeper than that, /tmp is not.
QString shortTemporaryBase() {
  // The limit leaves room for what is appended: at most 59 characters here, 19 for the directory
  // name and 10 for "/cups.sock" make 88.
  const QString temp = QDir::tempPath();
  return temp.size() < 60 ? temp : QStringLiteral("/tmp");
}

PrivateCups::PrivateCups() : dir_(shortTemporaryBase() + QStringLiteral("/orbilo-cups-XXXXXX")) {
  // start() can fail after cupsd is already running, for example when lpadmin refuses the queue,
  // so the process is ended here too.
  if (!start()) cupsd_.kill();
}

PrivateCups::~PrivateCups() {
  if (cupsd_.state() != QProcess::NotRunning) {
    // SIGTERM lets cupsd shut down by itself; after five seconds it is killed. dir_ is declared
    // before cupsd_ and so destroyed after it, which keeps the directory in place until the
    // process object is gone.
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(5000)) cupsd_.kill();
  }
  // A null server brings back the default. libcups keeps this setting per thread, so the object
  // should be made, used and destroyed on one thread.
  cupsSetServer(nullptr);
}

bool PrivateCups::start() {
  const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/bin"});
  const QString lpadmin =
      QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {"/usr/sbin", "/usr/bin"});
  if (cupsd.isEmpty() || lpadmin.isEmpty()) {
    problem_ = QStringLiteral("cupsd oder lpadmin fehlt (Debian: cups, scripts/install-deps)");
    return false;
  }
  if (!dir_.isValid()) {
    problem_ = QStringLiteral("kein temporäres Verzeichnis");
    return false;
  }
  const QString d = dir_.path();
  QDir root(d);
  // "bin/backend" also creates "bin", into which the links below go.
  for (const char* sub : {"spool", "tmp", "cache", "state", "out", "bin/backend"})
    root.mkpath(QString::fromLatin1(sub));
  QFile(d + QStringLiteral("/out"))
      .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                      QFile::ExeOther);
  // ServerBin will point at the private bin, so the installed helper programs are linked into it.
  // "backend" is left out on purpose: it is a real directory here that holds just the test's own
  // backends.
  for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"}) {
    const QString system = QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub);
    if (QFileInfo::exists(system))
      QFile::link(system, d + QStringLiteral("/bin/") + QString::fromLatin1(sub));
  }
  const QString socket = d + QStringLiteral("/cups.sock");
  // The chain stops at the first write that fails. A single arg() call fills every %1 in its text.
  const bool written =
      write(d + QStringLiteral("/bin/backend/capture"), kBackend,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                QFile::ReadOther | QFile::ExeOther) &&
      write(
          d + QStringLiteral("/cupsd.conf"),
          QStringLiteral("Listen %1\nLogLevel warn\nDefaultAuthType None\n<Location />\n  Order allow,deny\n"
                         "  Allow all\n</Location>\n<Location /admin>\n  Order allow,deny\n  Allow all\n"
                         "</Location>\n<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                         "  </Limit>\n</Policy>\n")
              .arg(socket)
              .toUtf8()) &&
      write(d + QStringLiteral("/cups-files.conf"),
            QStringLiteral("ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                           "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/error_log\n"
                           "AccessLog %1/access_log\nPageLog %1/page_log\n")
                .arg(d)
                .toUtf8());
  if (!written) {
    problem_ = QStringLiteral("die Einstellungen des Testservers sind nicht schreibbar");
    return false;
  }
  // -f keeps cupsd in the foreground. Without it the scheduler would detach, and state() and
  // terminate() would no longer refer to it.
  cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                       QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
  if (!cupsd_.waitForStarted(10000)) {
    problem_ = QStringLiteral("cupsd startet hier nicht");
    return false;
  }
  // A started process is not yet listening, so the socket file is awaited for up to 100 * 50 ms =
  // 5 s.
  for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) QThread::msleep(50);
  if (!QFileInfo::exists(socket) || cupsd_.state() != QProcess::Running) {
    problem_ =
        QStringLiteral("cupsd startet hier nicht: ") + QString::fromLocal8Bit(cupsd_.readAllStandardError());
    return false;
  }
  // Must be set before admin(), which hands it to the tools.
  socket_ = socket;
  // -E has to follow -p: there it enables the queue and lets it accept jobs, while before -p it
  // would ask for encryption. The raw model passes the job on unfiltered.
  if (!admin(lpadmin, {QStringLiteral("-p"), queue(), QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("capture:") + jobFile(), QStringLiteral("-m"), QStringLiteral("raw")}))
    return false;
  cupsSetServer(socket.toLocal8Bit().constData());
  return true;
}

bool PrivateCups::admin(const QString& program, const QStringList& args) {
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The tools are separate processes that cupsSetServer() does not reach, so they learn the socket
  // from their environment.
  env.insert(QStringLiteral("CUPS_SERVER"), socket_);
  run.setProcessEnvironment(env);
  run.start(program, args);
  // Also true when the program could not be started. The reason goes into problem_, which nothing
  // clears, so ok() stays false after a failed helper call.
  if (!run.waitForFinished(20000) || run.exitCode() != 0) {
    problem_ = QFileInfo(program).fileName() + QStringLiteral(": ") +
               QString::fromLocal8Bit(run.readAllStandardError());
    return false;
  }
  return true;
}

QString PrivateCups::addRejectingQueue() {
  const QString name = QStringLiteral("rejecting");
  const QStringList path{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")};
  const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), path);
  const QString reject = QStandardPaths::findExecutable(QStringLiteral("cupsreject"), path);
  if (reject.isEmpty()) {
    problem_ = QStringLiteral("cupsreject fehlt (Debian: cups-client, scripts/install-deps)");
    return {};
  }
  // lpadmin makes the queue accepting, then cupsreject closes it; the second tool runs only if the
  // first succeeded.
  if (!admin(lpadmin,
             {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("capture:") + jobFile(), QStringLiteral("-m"), QStringLiteral("raw")}) ||
      !admin(reject, {name}))
    return {};
  return name;
}

QString PrivateCups::addFailingQueue() {
  const QString name = QStringLiteral("kaputt");
  const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
  // CUPS finds a backend by the scheme of the device URI, so the file name "failing" must match
  // "failing:/" below.
  if (!write(dir_.filePath(QStringLiteral("bin/backend/failing")), kFailingBackend, executable)) {
    problem_ = QStringLiteral("das Backend des Testservers ist nicht schreibbar");
    return {};
  }
  if (!admin(adminTool("lpadmin"),
             {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("failing:/"), QStringLiteral("-m"), QStringLiteral("raw")}))
    return {};
  return name;
}

// Stops the printing, not the accepting: jobs sent afterwards wait in the queue and are counted by
// activeJobs().
bool PrivateCups::stop(const QString& queue) {
  const QString disable = adminTool("cupsdisable");
  if (disable.isEmpty()) {
    problem_ = QStringLiteral("cupsdisable fehlt (Debian: cups-client, scripts/install-deps)");
    return false;
  }
  return admin(disable, {queue});
}

int PrivateCups::activeJobs(const QString& queue) {
  cups_job_t* jobs = nullptr;
  // Asks the server set by start(); the 0 takes in the jobs of all users.
  const int count =
      cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  // A failed query gives -1 and is reported as 0, so 0 alone does not prove that the scheduler
  // answered.
  return std::max(0, count);
}

// The backend writes to a ".part" name and renames it when done, so the mere existence of the file
// means a whole job. The file is not removed here: before waiting for another job a test must
// delete it, or the old one is found at once.
bool PrivateCups::waitForJob() const {
  for (int i = 0; i < 400; ++i) {
    if (QFileInfo::exists(jobFile())) return true;
    QThread::msleep(50);
  }
  return false;
}

}  // namespace orbilo::printing::testing
