#pragma once
// What the sanitizer build and the store fuzzer check on every call into the
// page cache: the rules of page_cache.h and each call's step of its state
// table. Included only where ORBILO_CHECK_INVARIANTS is defined.

#include <cstdint>

#include "store/engine/page_cache.h"

namespace orbilo::store {

// Tells which rule broke and how on stderr, then aborts.
[[noreturn]] void cacheRuleBroken(const char* rule, const char* what);

// One public call into the cache: the invariants hold when it starts and
// when it returns by whichever way, and so does its step of the state table:
// what happened to its page, and that changed pages left only by being
// written, one write each.
class PageCache::CallCheck {
 public:
  enum class Call { Read, Write, Flush, Discard };
  CallCheck(const PageCache& cache, Call call, int file, std::uint32_t page = 0)
      : cache_(cache), call_(call), file_(file), page_(page) {
    cache_.checkInvariants();
    before_ = state();
    changedBefore_ = changedCount();
    writesBefore_ = cache_.stats_.writes;
  }
  CallCheck(const CallCheck&) = delete;
  CallCheck& operator=(const CallCheck&) = delete;

  ~CallCheck() {
    cache_.checkInvariants();
    const PageState after = state();
    const long long changedNow = changedCount();
    const auto writes = static_cast<long long>(cache_.stats_.writes - writesBefore_);
    long long madeChanged = 0;
    switch (call_) {
      case Call::Read:
        if (before_ != PageState::Absent && after != before_)
          cacheRuleBroken("state table", "a hit changed its page's state");
        if (before_ == PageState::Absent && after == PageState::Changed)
          cacheRuleBroken("state table", "a page read from the file is marked changed");
        break;
      case Call::Write:
        if (after == PageState::Clean)
          cacheRuleBroken("state table", "a page handed out for writing is not marked changed");
        if (before_ != PageState::Absent && after == PageState::Absent)
          cacheRuleBroken("state table", "a hit let its page go");
        madeChanged = after == PageState::Changed && before_ != PageState::Changed ? 1 : 0;
        break;
      case Call::Flush:
        if (changedNow == 0 && cache_.occupied_ != 0)
          cacheRuleBroken("state table", "a flush that wrote every changed page left pages in the cache");
        break;
      case Call::Discard:
        if (writes != 0) cacheRuleBroken("rule 2", "a discard wrote a page");
        for (const Slot& s : cache_.slots_)
          if (s.page != 0 && s.file == file_)
            cacheRuleBroken("state table", "a discard kept a page of its file");
        return;  // the discarded changed pages are dropped unwritten
    }
    if (changedBefore_ + madeChanged - changedNow != writes)
      cacheRuleBroken("rule 2", "a changed page left the cache unwritten, or a page was written otherwise");
  }

 private:
  enum class PageState { Absent, Clean, Changed };
  PageState state() const {
    if (call_ != Call::Read && call_ != Call::Write) return PageState::Absent;
    const int at = cache_.lookup(file_, page_);
    if (at < 0) return PageState::Absent;
    return cache_.slots_[static_cast<std::size_t>(at)].changed ? PageState::Changed : PageState::Clean;
  }
  long long changedCount() const {
    long long n = 0;
    for (const Slot& s : cache_.slots_) n += s.changed ? 1 : 0;
    return n;
  }

  const PageCache& cache_;
  const Call call_;
  const int file_;
  const std::uint32_t page_;
  PageState before_ = PageState::Absent;
  long long changedBefore_ = 0;
  std::uint64_t writesBefore_ = 0;
};

}  // namespace orbilo::store
