#pragma once
// Worker threads that sync several files at the same time, so that the file
// system can commit them together. Started on first use, at most kMaxWorkers
// (the caller syncs one file itself); they sleep between calls and end with
// the pool. One caller at a time: the engine is single-threaded, the workers
// only ever run sync() on handles they are given.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orbilo::store {

class SyncPool {
 public:
  static constexpr std::size_t kMaxWorkers = 10;

  explicit SyncPool(std::function<bool(int)> sync) : sync_(std::move(sync)) {}
  ~SyncPool();
  SyncPool(const SyncPool&) = delete;
  SyncPool& operator=(const SyncPool&) = delete;

  // Syncs every handle; done[i] is 1 when handles[i] was synced, else 0.
  void run(const std::vector<int>& handles, std::vector<char>& done);

 private:
  void grow(std::size_t wanted);
  void loop(std::uint64_t seen);
  // Takes handles until none is left; called with the lock held.
  void work(std::unique_lock<std::mutex>& lock);

  std::function<bool(int)> sync_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::vector<std::thread> workers_;
  const std::vector<int>* handles_ = nullptr;
  std::vector<char>* done_ = nullptr;
  std::size_t next_ = 0;
  std::size_t completed_ = 0;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
};

}  // namespace orbilo::store
