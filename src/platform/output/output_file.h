#pragma once
// A file the user names as the output of an export or a print ("-o DATEI",
// a save dialog). Every such writer goes through here, so one rule holds:
//
//  - only a regular file is replaced: a directory, a symbolic link, a FIFO,
//    a device node or a socket under the name is refused, not turned into a
//    plain file (rename() would replace the link or the node itself);
//  - the files of the stores the caller names (BASE.dt, BASE.nx0 .. .nx9,
//    in any letter case, as the store finds its files) are refused, also
//    when reached through another name for the same file;
//  - the content goes into a temporary file beside the target, is synced
//    and renamed over it, so the target is either the old file or the whole
//    new one. A new file gets the mode the umask allows (0644 as a rule),
//    a replaced one keeps its mode.
//
// Messages are German (UTF-8) reasons without the path, for the caller's
// "... lässt sich nicht schreiben: <reason>".

#include <cstddef>
#include <string>
#include <vector>

namespace orbilo::platform {

// Why `path` may not be written as an output file (a reason, without the
// path); empty when it may.
// `storeBases`: base names (path without ".dt") of the stores whose files
// must stay untouched.
[[nodiscard]] std::string outputPathProblem(const std::string& path,
                                            const std::vector<std::string>& storeBases);

// The German reason for an errno of a failed write.
[[nodiscard]] std::string writeErrorReason(int error);

// The file operations of a write; tests put failing ones here.
class OutputFileOps {
 public:
  virtual ~OutputFileOps() = default;
  // Writes all of data to fd; false with errno set otherwise.
  [[nodiscard]] virtual bool writeAll(int fd, const char* data, std::size_t size);
  [[nodiscard]] virtual bool sync(int fd);
};

// An output on its way: the path checked and a temporary file made beside
// it. The writer fills temporaryPath() (or writes to fd()); commit() puts
// it in place. Destroyed uncommitted, it removes the temporary file; so does
// SIGINT, SIGTERM or SIGHUP once removeOutputsOnSignal() was called.
class PendingOutput {
 public:
  PendingOutput(const std::string& path, const std::vector<std::string>& storeBases,
                OutputFileOps* ops = nullptr);
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // Why there is no temporary file (the check's answer or the reason the
  // directory refused it); empty when there is one.
  [[nodiscard]] const std::string& problem() const { return problem_; }
  [[nodiscard]] const std::string& temporaryPath() const { return temporary_; }
  [[nodiscard]] int fd() const { return fd_; }

  // Gives the file its mode, syncs it and renames it over the target. Empty
  // on success, else the reason; the temporary file is gone either way.
  [[nodiscard]] std::string commit();
  // Drops the temporary file.
  void discard();

 private:
  std::string path_;
  std::string temporary_;
  std::string problem_;
  OutputFileOps* ops_;
  int fd_ = -1;
  int slot_ = -1;
  unsigned mode_ = 0;
};

// The check, then `bytes` written as the file at `path`. Empty on success,
// else the reason (the previous file stays as it was).
[[nodiscard]] std::string writeOutputFile(const std::string& path, const std::string& bytes,
                                          const std::vector<std::string>& storeBases = {},
                                          OutputFileOps* ops = nullptr);

// Lets SIGINT, SIGTERM and SIGHUP remove the temporary files of pending
// outputs before the program ends by the signal as it would have. For
// command-line programs; a signal the program ignores stays ignored.
void removeOutputsOnSignal();

}  // namespace orbilo::platform
