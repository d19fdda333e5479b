#pragma once
// Reading a file the user names as input (a calendar, a vCard file). Only a
// regular file is read: a directory, a named pipe or a device is refused at
// once, without waiting on it (a FIFO would block for a writer, /dev/zero
// never ends), and a file beyond the caller's limit is refused before it is
// read. The texts are German and name the file, for a message or a line on
// standard error.

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace orbilo::console {

struct InputFile {
  std::string bytes;
  std::string error;  // German; empty when the whole file was read

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// The whole file at `path`, at most `maxBytes` long.
[[nodiscard]] InputFile readInputFile(const std::string& path, std::uint64_t maxBytes);

// The same file opened to be read piece by piece (and again from its
// start: it is a regular file), after the same checks.
struct InputStream {
  std::unique_ptr<std::istream> stream;
  std::string error;  // German; empty when the file is open

  [[nodiscard]] bool ok() const { return error.empty(); }
};
[[nodiscard]] InputStream openInputFile(const std::string& path, std::uint64_t maxBytes);

// "64 MB", "512 KB", "100 Bytes": a limit as the messages state it.
[[nodiscard]] std::string sizeText(std::uint64_t bytes);

}  // namespace orbilo::console
