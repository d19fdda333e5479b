/*
 * Counts bytes against a fixed budget: allocate takes them off, and the Block that holds them last
 * credits them back once.
 */
#include "installer/textwindows/memory_budget.h"

#include <utility>

namespace orbilo::installer {

// The source loses its owner, so its destructor credits nothing.
Block::Block(Block&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), bytes_(std::move(other.bytes_)) {}

Block& Block::operator=(Block&& other) noexcept {
  if (this != &other) {
    giveBack();
    owner_ = std::exchange(other.owner_, nullptr);
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

Block::~Block() { giveBack(); }

void Block::giveBack() {
  if (owner_ != nullptr) owner_->free_ += bytes_.size();
  owner_ = nullptr;
  bytes_.clear();
}

std::optional<Block> MemoryBudget::allocate(std::size_t n) {
  // With 1500 bytes free, a request for 499 is granted and one for 500 is refused.
  if (free_ <= n + kReserve) return std::nullopt;
  free_ -= n;
  return Block(this, n);
}

}  // namespace orbilo::installer
