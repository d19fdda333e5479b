#pragma once
// The hourglass while store work runs, for the lifetime of the object. Only
// set when there is a GUI application to show it, so plain-C++ callers and
// core-application tests can use it too. Nesting is fine: Qt keeps a stack of
// override cursors, and each object restores exactly the one it set.

namespace orbilo::dialogkit {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool active_;
};

}  // namespace orbilo::dialogkit
