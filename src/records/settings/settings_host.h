#pragma once
// The file that carries the settings block at its end, behind a seam so that
// tests can fail a read or a write and see what was left.
//
// The old system appended the block to its own program file; here the host
// is a dedicated file in the configuration directory (a running executable
// cannot be written, installed programs are read-only). Whatever precedes the
// block in the host belongs to someone else and is never written over.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orbilo::shell {

class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  // Opens the host for reading and writing; false when it cannot be opened.
  [[nodiscard]] virtual bool open() = 0;
  virtual void close() = 0;
  // Current size in bytes, std::nullopt on error. Only while open.
  [[nodiscard]] virtual std::optional<std::uint64_t> size() = 0;
  // Bytes actually read / written at `offset` (short on error or end of file).
  [[nodiscard]] virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  [[nodiscard]] virtual std::size_t writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  // Cuts the host back to `size` bytes (undoing a failed append).
  [[nodiscard]] virtual bool truncate(std::uint64_t size) = 0;
  // Forces written bytes to the disk.
  [[nodiscard]] virtual bool sync() = 0;
};

// The host file at a path. open() creates a missing file (mode 0600) and its
// directory when `create` is set, so a first run finds an empty host and
// appends the block.
class FileSettingsHost final : public SettingsHost {
 public:
  explicit FileSettingsHost(std::string path, bool create = true) : path_(std::move(path)), create_(create) {}
  ~FileSettingsHost() override { close(); }
  FileSettingsHost(const FileSettingsHost&) = delete;
  FileSettingsHost& operator=(const FileSettingsHost&) = delete;

  bool open() override;
  void close() override;
  std::optional<std::uint64_t> size() override;
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::size_t writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override;
  bool truncate(std::uint64_t size) override;
  bool sync() override;

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool create_;
  int fd_ = -1;
};

}  // namespace orbilo::shell
