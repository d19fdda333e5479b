#pragma once
// The DDE transport: messages between objects that stand for windows.
//
// A DdeWindow attached to the DdeBus gets a WindowHandle (1, 2, ...; 0 means
// "no window"). Two ways to deliver, as the old platform had:
//   send()/broadcast()  synchronous: the receiver runs before the call returns
//                       (the initiate is broadcast this way, and the server's
//                       acknowledgement of it is sent back inside it);
//   post()              asynchronous: queued and delivered later by the event
//                       loop, in the order posted, to the window if it still
//                       exists (acknowledgements and terminates travel so).
// The bus also keeps the two kinds of shared objects DDE messages carry:
// global atoms (reference-counted names) and global memory blocks (command
// texts, owned by whoever holds the handle: the poster until the post
// succeeds, then the receiver's side frees it on acknowledgement).
//
// Message numbers and the acknowledged bit are the old platform's (frozen).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace orbilo::platform {

using WindowHandle = std::uint16_t;
using Atom = std::uint16_t;
using MemoryHandle = std::uint16_t;

inline constexpr unsigned kDdeInitiate = 0x3E0;
inline constexpr unsigned kDdeTerminate = 0x3E1;
inline constexpr unsigned kDdeAck = 0x3E4;
inline constexpr unsigned kDdeExecute = 0x3E8;
inline constexpr std::uint16_t kDdeAckBit = 0x8000;  // status word: command carried out

// wParam is the sender; lParam's two words are `low` and `high`.
struct DdeMessage {
  unsigned message = 0;
  WindowHandle sender = 0;
  std::uint16_t low = 0;
  std::uint16_t high = 0;
};

class DdeWindow {
 public:
  virtual ~DdeWindow() = default;
  // A message for the window `self`.
  virtual void ddeMessage(WindowHandle self, const DdeMessage& message) = 0;
};

class DdeBus : public QObject {
 public:
  DdeBus();
  ~DdeBus() override;

  // Attaches `window` (not owned; detach it before it dies). Top-level
  // windows receive broadcasts; conversation windows usually are not top-level.
  [[nodiscard]] WindowHandle attach(DdeWindow* window, bool topLevel = true);
  void detach(WindowHandle handle);
  [[nodiscard]] bool isWindow(WindowHandle handle) const;

  // Synchronous delivery; nothing happens when `to` is not a window.
  void send(WindowHandle to, const DdeMessage& message);
  // Synchronous delivery to every top-level window except the sender, in the
  // order they were attached.
  void broadcast(const DdeMessage& message);
  // Queues the message for the event loop. False (and nothing queued) when
  // `to` is not a window.
  [[nodiscard]] bool post(WindowHandle to, const DdeMessage& message);
  // Messages posted and not yet delivered.
  [[nodiscard]] std::size_t pendingPosts() const { return queue_.size(); }

  // Global atoms: add returns the atom of `name` (same atom for the same name,
  // case-insensitive) and counts a reference; 0 for an empty name.
  [[nodiscard]] Atom addAtom(const QString& name);
  // The atom's name cut to `maxLength` characters; empty for no atom.
  [[nodiscard]] QString atomName(Atom atom, int maxLength = 255) const;
  void deleteAtom(Atom atom);
  [[nodiscard]] std::size_t atomCount() const { return atoms_.size(); }

  // Global memory: 0 when the block cannot be allocated.
  [[nodiscard]] MemoryHandle allocate(const QByteArray& bytes);
  [[nodiscard]] std::optional<QByteArray> memory(MemoryHandle handle) const;
  void free(MemoryHandle handle);
  [[nodiscard]] std::size_t liveBlocks() const { return blocks_.size(); }
  // Tests: the next `count` allocations fail.
  void failNextAllocations(int count) { failAllocations_ = count; }

 protected:
  bool event(QEvent* event) override;

 private:
  struct Entry {
    DdeWindow* window = nullptr;
    bool topLevel = true;
  };
  struct AtomEntry {
    QString name;
    int references = 0;
  };
  template <class Map>
  static std::uint16_t freeKey(const Map& map, std::uint16_t& next);

  std::map<WindowHandle, Entry> windows_;
  std::map<Atom, AtomEntry> atoms_;
  std::map<MemoryHandle, QByteArray> blocks_;
  std::deque<std::pair<WindowHandle, DdeMessage>> queue_;
  std::uint16_t nextWindow_ = 1;
  std::uint16_t nextAtom_ = 0xC000;  // string atoms live above 0xC000, as they did
  std::uint16_t nextBlock_ = 1;
  int failAllocations_ = 0;
};

}  // namespace orbilo::platform
