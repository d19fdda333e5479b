#pragma once
// A file seam that lets the store run on the real file system and remembers
// what it did, so that the state a power loss at any moment would have left
// can be built afterwards: every write since the file's last sync, cut into
// its 4 KiB pages, may or may not have reached the disk, page by page, in
// any mix (a page that reached it holds what the page held after that
// write, so a later version of a page includes the earlier ones); a created
// or removed name may or may not have, until its directory was synced.
// Renames are taken as durable at once (the tests here make none). Only
// files created through it are followed: their life starts empty.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/engine/file_system.h"
#include "tests/store/engine/store_fixture.h"

namespace orbilo::store::testing {

class PowerLossFileSystem final : public FileSystem {
 public:
  static constexpr std::uint64_t kPage = 4096;

  // Events recorded so far; a power loss "after n events" is built from the
  // first n.
  [[nodiscard]] std::size_t events() const { return log_.size(); }
  // How many pages and names were left undecided by a power loss after n
  // events: keep() is asked about each of them by its number.
  [[nodiscard]] std::size_t undecided(std::size_t n) const {
    return replay(n, [](std::size_t) { return true; }).second;
  }
  // Writes the files as a power loss after n events leaves them into dir,
  // each under its own file name.
  void materialize(std::size_t n, const std::function<bool(std::size_t)>& keep,
                   const std::filesystem::path& dir) const {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& [path, bytes] : replay(n, keep).first)
      writeFile(dir / std::filesystem::path(path).filename(), bytes);
  }

  int create(const std::string& path) override {
    return remember(real_.create(path), path, Event{Event::Create, path, 0, {}});
  }
  int open(const std::string& path) override { return remember(real_.open(path), path, {}); }
  int openReadOnly(const std::string& path) override { return remember(real_.openReadOnly(path), path, {}); }
  PathType typeOf(const std::string& path) override { return real_.typeOf(path); }
  bool lock(int h, LockRange range, LockMode mode, int wait) override {
    return real_.lock(h, range, mode, wait);
  }
  long lockHolder(int h, LockRange range, LockMode mode) override { return real_.lockHolder(h, range, mode); }
  long readAt(int h, void* b, std::size_t n, std::uint64_t off) override {
    return real_.readAt(h, b, n, off);
  }
  long writeAt(int h, const void* b, std::size_t n, std::uint64_t off) override {
    const long done = real_.writeAt(h, b, n, off);
    if (done > 0) {
      const auto* p = static_cast<const std::uint8_t*>(b);
      log_.push_back({Event::Write, paths_[h], off, Bytes(p, p + done)});
    }
    return done;
  }
  bool sync(int h) override {
    const bool ok = real_.sync(h);
    if (ok) log_.push_back({Event::Sync, paths_[h], 0, {}});
    return ok;
  }
  std::int64_t size(int h) override { return real_.size(h); }
  bool truncate(int h, std::uint64_t n) override {
    const bool ok = real_.truncate(h, n);
    if (ok) log_.push_back({Event::Truncate, paths_[h], n, {}});
    return ok;
  }
  bool close(int h) override { return real_.close(h); }
  bool exists(const std::string& p) override { return real_.exists(p); }
  bool rename(const std::string& a, const std::string& b) override {
    const bool ok = real_.rename(a, b);
    if (ok) log_.push_back({Event::Rename, a, 0, Bytes(b.begin(), b.end())});
    return ok;
  }
  bool remove(const std::string& p) override {
    const bool ok = real_.remove(p);
    if (ok) log_.push_back({Event::Remove, p, 0, {}});
    return ok;
  }
  std::vector<std::string> listDirectory(const std::string& d) override { return real_.listDirectory(d); }
  bool syncDirectory(const std::string& d) override {
    const bool ok = real_.syncDirectory(d);
    if (ok) log_.push_back({Event::SyncDirectory, d, 0, {}});
    return ok;
  }

 private:
  struct Event {
    enum Kind { None, Create, Write, Sync, Truncate, Rename, Remove, SyncDirectory } kind = None;
    std::string path;
    std::uint64_t offset = 0;  // Truncate: the length
    Bytes bytes;               // Rename: the new name
  };
  // A change not yet made durable: a page image, a length, or a name.
  struct Pending {
    enum Kind { Page, Length, Name } kind;
    std::uint64_t at;  // Page: its offset; Length: the length; Name: 1 there, 0 gone
    Bytes bytes;
  };
  struct File {
    Bytes now;      // what the file holds
    Bytes durable;  // what a power loss leaves for certain
    bool named = false;
    bool nameDurable = false;
    std::vector<Pending> pending;
  };

  int remember(int h, const std::string& path, const Event& e) {
    if (h >= 0) {
      paths_[h] = path;
      if (e.kind != Event::None) log_.push_back(e);
    }
    return h;
  }

  // As the engine names a directory to sync: the part up to the last '/'.
  static std::string directoryOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

  // The files (by path) after the first n events, with every undecided page
  // or name kept where keep() says so, and the number of them.
  std::pair<std::map<std::string, Bytes>, std::size_t> replay(
      std::size_t n, const std::function<bool(std::size_t)>& keep) const {
    std::map<std::string, File> files;
    for (std::size_t i = 0; i < n && i < log_.size(); ++i) {
      const Event& e = log_[i];
      File& f = files[e.path];
      switch (e.kind) {
        case Event::Create:
          f = File{};
          f.named = true;
          f.pending.push_back({Pending::Name, 1, {}});
          break;
        case Event::Write: {
          if (f.now.size() < e.offset + e.bytes.size()) f.now.resize(e.offset + e.bytes.size(), 0);
          std::copy(e.bytes.begin(), e.bytes.end(), f.now.begin() + static_cast<std::ptrdiff_t>(e.offset));
          for (std::uint64_t page = e.offset / kPage * kPage; page < e.offset + e.bytes.size();
               page += kPage) {
            const std::uint64_t end = std::min<std::uint64_t>(page + kPage, f.now.size());
            f.pending.push_back({Pending::Page, page,
                                 Bytes(f.now.begin() + static_cast<std::ptrdiff_t>(page),
                                       f.now.begin() + static_cast<std::ptrdiff_t>(end))});
          }
          break;
        }
        case Event::Truncate:
          f.now.resize(e.offset, 0);
          f.pending.push_back({Pending::Length, e.offset, {}});
          break;
        case Event::Sync:
          f.durable = f.now;
          std::erase_if(f.pending, [](const Pending& p) { return p.kind != Pending::Name; });
          break;
        case Event::Rename: {
          File moved = f;
          files.erase(e.path);
          files[std::string(e.bytes.begin(), e.bytes.end())] = moved;
          break;
        }
        case Event::Remove:
          f.named = false;
          f.pending.push_back({Pending::Name, 0, {}});
          break;
        case Event::SyncDirectory:
          for (auto& [path, g] : files) {
            if (directoryOf(path) != e.path) continue;
            g.nameDurable = g.named;
            std::erase_if(g.pending, [](const Pending& p) { return p.kind == Pending::Name; });
          }
          break;
        case Event::None: break;
      }
    }
    std::map<std::string, Bytes> out;
    std::size_t decided = 0;
    for (auto& [path, f] : files) {
      bool named = f.nameDurable;
      Bytes image = f.durable;
      for (const Pending& p : f.pending) {
        if (!keep(decided++)) continue;
        if (p.kind == Pending::Name) {
          named = p.at != 0;
        } else if (p.kind == Pending::Length) {
          image.resize(p.at, 0);
        } else {
          if (image.size() < p.at + p.bytes.size()) image.resize(p.at + p.bytes.size(), 0);
          std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(p.at));
        }
      }
      if (named) out[path] = image;
    }
    return {out, decided};
  }

  PosixFileSystem real_;
  std::map<int, std::string> paths_;
  std::vector<Event> log_;
};

}  // namespace orbilo::store::testing
