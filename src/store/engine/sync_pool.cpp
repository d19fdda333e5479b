/*
 * Syncs a batch of handles in parallel, with the caller working alongside the threads. run()
 * publishes the batch under the mutex, raises the generation and wakes the workers; each thread
 * then claims the next position in work() until none is left. The mutex guards all batch state and
 * is released only around the sync call itself.
 */
#include "store/engine/sync_pool.h"

#include <algorithm>
#include <system_error>

namespace orbilo::store {

SyncPool::~SyncPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void SyncPool::grow(std::size_t wanted) {
  wanted = std::min(wanted, kMaxWorkers);
  while (workers_.size() < wanted) {
    try {
      // A worker made for this round must not take it for one already seen.
      workers_.emplace_back([this, seen = generation_] { loop(seen); });
    } catch (const std::system_error&) {
      return;  // fewer workers: the caller syncs the rest itself
    }
  }
}

void SyncPool::run(const std::vector<int>& handles, std::vector<char>& done) {
  done.assign(handles.size(), 0);
  if (handles.empty()) return;
  std::unique_lock lock(mutex_);
  grow(handles.size() - 1);
  handles_ = &handles;
  done_ = &done;
  next_ = 0;
  completed_ = 0;
  ++generation_;
  wake_.notify_all();
  work(lock);
  // When work() returns, other threads may still be syncing handles they claimed. The batch
  // pointers refer to the caller's vectors, so run() must not return before all are counted.
  finished_.wait(lock, [&] { return completed_ == handles.size(); });
  handles_ = nullptr;
  done_ = nullptr;
}

void SyncPool::work(std::unique_lock<std::mutex>& lock) {
  while (handles_ != nullptr && next_ < handles_->size()) {
    const std::size_t i = next_++;
    const int handle = (*handles_)[i];
    lock.unlock();
    const bool ok = sync_(handle);
    lock.lock();
    (*done_)[i] = ok ? 1 : 0;
    if (++completed_ == handles_->size()) finished_.notify_all();
  }
}

void SyncPool::loop(std::uint64_t seen) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    work(lock);
  }
}

}  // namespace orbilo::store
