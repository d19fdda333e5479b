/*
 * Passes DDE messages between window objects and keeps the atoms and memory blocks they refer to.
 * send() and broadcast() call the receiver directly; post() stores the message in queue_ and posts
 * one Qt event, for which event() later takes one message out. Windows, atoms and blocks draw
 * their 16-bit keys from one helper, with 0 kept for failure.
 */
#include "platform/qt/dde_transport.h"

#include <QCoreApplication>
#include <QEvent>
#include <vector>

namespace orbilo::platform {
namespace {

// One event per posted message; the message itself waits in the bus's queue,
// so delivery order is the posting order.
const QEvent::Type kDeliverEvent = static_cast<QEvent::Type>(QEvent::User + 0x3E0);

}  // namespace

DdeBus::DdeBus() = default;
DdeBus::~DdeBus() = default;

// Steps `next` over 0, so after 0xFFFF comes 1, for atoms too. 0x10000 tries reach all 65535
// usable keys, so a result of 0 means the map is full. The key stays free until the caller inserts
// it.
template <class Map>
std::uint16_t DdeBus::freeKey(const Map& map, std::uint16_t& next) {
  for (int tries = 0; tries < 0x10000; ++tries) {
    const std::uint16_t key = next++;
    if (next == 0) next = 1;
    if (key != 0 && map.find(key) == map.end()) return key;
  }
  return 0;
}

WindowHandle DdeBus::attach(DdeWindow* window, bool topLevel) {
  const WindowHandle h = freeKey(windows_, nextWindow_);
  if (h != 0) windows_[h] = Entry{window, topLevel};
  return h;
}

void DdeBus::detach(WindowHandle handle) { windows_.erase(handle); }

bool DdeBus::isWindow(WindowHandle handle) const { return windows_.count(handle) != 0; }

void DdeBus::send(WindowHandle to, const DdeMessage& message) {
  const auto it = windows_.find(to);
  if (it != windows_.end()) it->second.window->ddeMessage(to, message);
}

void DdeBus::broadcast(const DdeMessage& message) {
  std::vector<WindowHandle> targets;  // receivers may attach windows meanwhile
  for (const auto& [handle, entry] : windows_)
    if (entry.topLevel && handle != message.sender) targets.push_back(handle);
  // A receiver may also detach a later target; send() then finds no entry and skips it.
  for (WindowHandle h : targets) send(h, message);
}

bool DdeBus::post(WindowHandle to, const DdeMessage& message) {
  if (!isWindow(to)) return false;
  queue_.emplace_back(to, message);
  QCoreApplication::postEvent(this, new QEvent(kDeliverEvent));
  return true;
}

bool DdeBus::event(QEvent* event) {
  if (event->type() != kDeliverEvent) return QObject::event(event);
  if (queue_.empty()) return true;
  // Copied and removed before delivery: a receiver that runs a nested event loop must not meet the
  // same message again.
  const auto [to, message] = queue_.front();
  queue_.pop_front();
  send(to, message);  // a window destroyed meanwhile gets nothing
  return true;
}

Atom DdeBus::addAtom(const QString& name) {
  if (name.isEmpty()) return 0;
  // The first spelling stays stored: "progman" added after "PROGMAN" only raises the count, and
  // each add needs its own deleteAtom().
  for (auto& [atom, entry] : atoms_)
    if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
      ++entry.references;
      return atom;
    }
  const Atom atom = freeKey(atoms_, nextAtom_);
  if (atom != 0) atoms_[atom] = AtomEntry{name, 1};
  return atom;
}

QString DdeBus::atomName(Atom atom, int maxLength) const {
  const auto it = atoms_.find(atom);
  return it == atoms_.end() ? QString() : it->second.name.left(maxLength);
}

void DdeBus::deleteAtom(Atom atom) {
  const auto it = atoms_.find(atom);
  if (it != atoms_.end() && --it->second.references <= 0) atoms_.erase(it);
}

MemoryHandle DdeBus::allocate(const QByteArray& bytes) {
  if (failAllocations_ > 0) {
    --failAllocations_;
    return 0;
  }
  const MemoryHandle h = freeKey(blocks_, nextBlock_);
  if (h != 0) blocks_[h] = bytes;
  return h;
}

std::optional<QByteArray> DdeBus::memory(MemoryHandle handle) const {
  const auto it = blocks_.find(handle);
  if (it == blocks_.end()) return std::nullopt;
  return it->second;
}

void DdeBus::free(MemoryHandle handle) { blocks_.erase(handle); }

}  // namespace orbilo::platform
