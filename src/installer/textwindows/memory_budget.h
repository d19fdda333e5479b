#pragma once
// The installer's memory, as the old program saw it: a fixed amount, handed
// out only while at least 1000 bytes stay free afterwards. Window save
// buffers and titles come from here, so a shortage shows up as a window that
// cannot be opened (and the installer ends cleanly) instead of a crash.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbilo::installer {

class MemoryBudget;

// A block handed out by MemoryBudget; gives its bytes back when destroyed.
class Block {
 public:
  Block() = default;
  Block(Block&& other) noexcept;
  Block& operator=(Block&& other) noexcept;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block();

  [[nodiscard]] std::uint8_t* data() { return bytes_.data(); }
  [[nodiscard]] const std::uint8_t* data() const { return bytes_.data(); }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }

 private:
  friend class MemoryBudget;
  Block(MemoryBudget* owner, std::size_t size) : owner_(owner), bytes_(size) {}
  void giveBack();

  MemoryBudget* owner_ = nullptr;
  std::vector<std::uint8_t> bytes_;
};

class MemoryBudget {
 public:
  static constexpr std::size_t kReserve = 1000;
  // Enough for every window of the installer several times over.
  static constexpr std::size_t kDefaultCapacity = std::size_t{64} * 1024;

  explicit MemoryBudget(std::size_t capacity = kDefaultCapacity) : free_(capacity) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // `allocate`: n bytes while more than n + 1000 bytes are free, else nothing.
  [[nodiscard]] std::optional<Block> allocate(std::size_t n);
  [[nodiscard]] std::size_t freeBytes() const { return free_; }

 private:
  friend class Block;
  std::size_t free_;
};

}  // namespace orbilo::installer
