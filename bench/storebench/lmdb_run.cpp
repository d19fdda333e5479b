/*
 * Puts the same workload through LMDB, with one environment open at a time and three databases in
 * it. A record is written to all three within one transaction; a lookup goes from a key to a
 * record number and from there to the record. bulkLoad leaves the environment open that the read
 * and delete phases work on, so it has to precede them. LMDB errors pass through check, which
 * stores the text in the result and ends the chain of phases.
 */
#include "lmdb_run.h"

#include <lmdb.h>

#include <cstring>

#include "sync_counter.h"

namespace orbilo::storebench {
namespace {

// A workload of 1,000,000 records takes about 700 MB in LMDB; the map is
// reserved address space, not memory.
constexpr std::size_t kMapBytes = std::size_t{16} << 30;

// LMDB compares duplicate values byte by byte, so the highest byte has to come first. 255 becomes
// 00 00 00 FF and 256 becomes 00 00 01 00, which sorts after it; in little-endian order 256 would
// come first.
std::array<std::uint8_t, 4> bigEndian(std::uint32_t id) {
  return {static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16),
          static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)};
}

// The inverse of bigEndian. Reading single bytes works at any alignment of the stored value.
std::uint32_t recordNumber(const MDB_val& id) {
  const auto* b = static_cast<const std::uint8_t*>(id.mv_data);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

// MDB_val borrows the memory, so the data must live as long as the value is used. The const_cast
// is there because LMDB's struct has a plain void pointer for input and output alike.
MDB_val val(const void* data, std::size_t size) { return MDB_val{size, const_cast<void*>(data)}; }

class LmdbRun {
 public:
  LmdbRun(const Workload& w, const std::filesystem::path& dir) : w_(w), dir_(dir) { result_.store = "LMDB"; }
  ~LmdbRun() { close(); }

  RunResult run(std::uint32_t saves) {
    // The same order as the engine's run, so deletes come after all reads; there is no repair
    // phase here.
    if (durableSaves(saves) && bulkLoad()) {
      result_.bytesAfterLoad = bytes();
      // A failing phase records its failure in the result and ends the run.
      (void)(exactReads() && dayScans() && fullScan() && objectScans() && deleteTenth());
      result_.bytesAtEnd = bytes();
    }
    return result_;
  }

 private:
  bool check(int rc, const char* what) {
    if (rc == MDB_SUCCESS) return true;
    result_.failure = std::string(what) + ": " + mdb_strerror(rc);
    return false;
  }

  // Clearing env_ makes a second call harmless: open calls this before each new environment and
  // the destructor once more at the end.
  void close() {
    if (env_) mdb_env_close(env_);
    env_ = nullptr;
  }

  // Counts the data file alone, not LMDB's lock file; 0 if its size cannot be read.
  std::uint64_t bytes() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_ / "data.mdb", ec);
    return ec ? 0 : size;
  }

  bool open(const std::string& name) {
    close();
    path_ = dir_ / name;
    std::filesystem::create_directories(path_);
    // The limit of three named databases has to be set before mdb_env_open. The map size is the
    // most the data can grow to, and LMDB's small default would not hold a large load.
    if (!check(mdb_env_create(&env_), "mdb_env_create") || !check(mdb_env_set_maxdbs(env_, 3), "maxdbs") ||
        !check(mdb_env_set_mapsize(env_, kMapBytes), "mapsize") ||
        !check(mdb_env_open(env_, path_.c_str(), 0, 0644), "mdb_env_open"))
      return false;
    MDB_txn* txn = nullptr;
    if (!check(mdb_txn_begin(env_, nullptr, 0, &txn), "begin")) return false;
    // MDB_INTEGERKEY takes the record number in native byte order, so only the duplicate values
    // need bigEndian. MDB_DUPSORT allows many record numbers under one key.
    const bool ok = check(mdb_dbi_open(txn, "rec", MDB_CREATE | MDB_INTEGERKEY, &records_), "dbi rec") &&
                    check(mdb_dbi_open(txn, "k0", MDB_CREATE | MDB_DUPSORT, &key0_), "dbi k0") &&
                    check(mdb_dbi_open(txn, "k1", MDB_CREATE | MDB_DUPSORT, &key1_), "dbi k1");
    // The commit makes the three handles usable in later transactions; an abort would discard
    // them.
    return ok ? check(mdb_txn_commit(txn), "commit") : (mdb_txn_abort(txn), false);
  }

  bool put(MDB_txn* txn, const Record& r) {
    // Numbers start at 1 and only rise, which MDB_APPEND demands: it adds at the end of the
    // database and refuses a key that is not above the last.
    const std::uint32_t id = ++lastId_;
    const auto be = bigEndian(id);
    MDB_val k = val(&id, sizeof id), v = val(r.data(), kRecordSize), idVal = val(be.data(), be.size());
    const auto k0 = significantKey(r, kKey0Offset), k1 = significantKey(r, kKey1Offset);
    MDB_val k0v = val(k0.data(), k0.size()), k1v = val(k1.data(), k1.size());
    // Stops at the first put that fails, possibly with the record in only some databases. The
    // caller then has to abort the transaction.
    return check(mdb_put(txn, records_, &k, &v, MDB_APPEND), "put rec") &&
           check(mdb_put(txn, key0_, &k0v, &idVal, 0), "put k0") &&
           check(mdb_put(txn, key1_, &k1v, &idVal, 0), "put k1");
  }

  // The record a key's first record number names.
  bool record(MDB_txn* txn, const MDB_val& id, MDB_val* out) {
    // On success out points into LMDB's memory and holds only until the transaction writes again
    // or ends.
    const std::uint32_t n = recordNumber(id);
    MDB_val k = val(&n, sizeof n);
    return mdb_get(txn, records_, &k, out) == MDB_SUCCESS;
  }

  void begin(Phase& p, std::size_t phase) {
    announce(result_.store, kPhaseNames[phase]);
    p.name = kPhaseNames[phase];
    syncsAtStart_ = syncCalls();
  }
  void finish(Phase& p, const PhaseClock& t) {
    p.seconds = t.seconds();
    p.syncs = syncCalls() - syncsAtStart_;
    result_.phases.push_back(p);
  }

  bool durableSaves(std::uint32_t saves) {
    if (!open("saves")) return false;
    Phase p;
    begin(p, 0);
    p.operations = saves;
    PhaseClock t;
    RecordSums sums(t, p);
    // One transaction per record: with the default sync, each commit returns once its record is
    // durable.
    for (std::uint32_t i = 0; i < saves && i < w_.records.size(); ++i) {
      MDB_txn* txn = nullptr;
      if (!check(mdb_txn_begin(env_, nullptr, 0, &txn), "begin")) return false;
      if (!put(txn, w_.records[i])) return mdb_txn_abort(txn), false;
      // mdb_txn_commit frees the transaction even when it fails, so no abort follows.
      if (!check(mdb_txn_commit(txn), "commit")) return false;
      ++p.results;
    }
    sums.flush();
    finish(p, t);
    return true;
  }

  bool bulkLoad() {
    // The new environment is empty, so numbering begins again: record i of the workload gets
    // number i + 1.
    lastId_ = 0;
    if (!open("bulk")) return false;
    Phase p;
    begin(p, 1);
    p.operations = w_.records.size();
    PhaseClock t;
    RecordSums sums(t, p);
    MDB_txn* txn = nullptr;
    if (!check(mdb_txn_begin(env_, nullptr, 0, &txn), "begin")) return false;
    for (const Record& r : w_.records) {
      if (!put(txn, r)) return mdb_txn_abort(txn), false;
      ++p.results;
    }
    // The whole load is one transaction, and this commit, inside the measured time, makes it
    // durable.
    if (!check(mdb_txn_commit(txn), "commit")) return false;
    sums.flush();
    finish(p, t);
    return true;
  }

  bool exactReads() {
    Phase p;
    begin(p, 2);
    p.operations = w_.readOrder.size();
    PhaseClock t;
    RecordSums sums(t, p);
    MDB_txn* txn = nullptr;
    // One read transaction serves all lookups, so its start is paid for once.
    if (!check(mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn), "begin")) return false;
    for (std::uint32_t i : w_.readOrder) {
      const auto k0 = significantKey(w_.records[i], kKey0Offset);
      MDB_val k = val(k0.data(), k0.size()), id{}, rec{};
      // For a key with duplicates mdb_get returns the first, the lowest record number. If another
      // record with that key was expected, the comparison fails and only the checksum grows.
      if (mdb_get(txn, key0_, &k, &id) == MDB_SUCCESS && record(txn, id, &rec)) {
        p.results +=
            rec.mv_size == kRecordSize && std::memcmp(rec.mv_data, w_.records[i].data(), kRecordSize) == 0;
        sums.add(rec.mv_data, rec.mv_size);
      }
    }
    mdb_txn_abort(txn);
    sums.flush();
    finish(p, t);
    return true;
  }

  bool dayScans() {
    Phase p;
    begin(p, 3);
    p.operations = w_.dayProbes.size();
    PhaseClock t;
    RecordSums sums(t, p);
    MDB_txn* txn = nullptr;
    MDB_cursor* cursor = nullptr;
    if (!check(mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn), "begin") ||
        !check(mdb_cursor_open(txn, key0_, &cursor), "cursor"))
      return false;
    for (const auto& probe : w_.dayProbes) walkPrefix(txn, cursor, probe.data(), kDayPrefix, p, sums);
    // LMDB does not free a cursor together with a read-only transaction, so it is closed
    // explicitly. The abort merely ends the reading.
    mdb_cursor_close(cursor);
    mdb_txn_abort(txn);
    sums.flush();
    finish(p, t);
    return true;
  }

  // Every record whose key in the cursor's database starts with the prefix.
  void walkPrefix(MDB_txn* txn, MDB_cursor* cursor, const std::uint8_t* prefix, std::size_t length, Phase& p,
                  RecordSums& sums) {
    MDB_val k = val(prefix, length), id{}, rec{};
    // MDB_SET_RANGE goes to the first key not below the prefix, and MDB_NEXT takes each duplicate
    // before the next key. With prefix "ab" and keys "aa", "ab", "abc", "b", the walk starts at
    // "ab", counts two and stops at "b". The length test keeps memcmp from reading past a shorter
    // key.
    for (int rc = mdb_cursor_get(cursor, &k, &id, MDB_SET_RANGE);
         rc == MDB_SUCCESS && k.mv_size >= length && std::memcmp(k.mv_data, prefix, length) == 0;
         rc = mdb_cursor_get(cursor, &k, &id, MDB_NEXT)) {
      if (!record(txn, id, &rec)) continue;
      ++p.results;
      sums.add(rec.mv_data, rec.mv_size);
    }
  }

  bool fullScan() {
    Phase p;
    begin(p, 4);
    PhaseClock t;
    RecordSums sums(t, p);
    MDB_txn* txn = nullptr;
    MDB_cursor* cursor = nullptr;
    if (!check(mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn), "begin") ||
        !check(mdb_cursor_open(txn, key1_, &cursor), "cursor"))
      return false;
    MDB_val k{}, id{}, rec{};
    // Walks key 1 from its lowest entry and fetches each record by number, so records come in key
    // order, not in the order they were stored.
    for (int rc = mdb_cursor_get(cursor, &k, &id, MDB_FIRST); rc == MDB_SUCCESS;
         rc = mdb_cursor_get(cursor, &k, &id, MDB_NEXT)) {
      if (!record(txn, id, &rec)) continue;
      ++p.results;
      sums.add(rec.mv_data, rec.mv_size);
    }
    mdb_cursor_close(cursor);
    mdb_txn_abort(txn);
    p.operations = p.results;
    sums.flush();
    finish(p, t);
    return true;
  }

  bool objectScans() {
    Phase p;
    begin(p, 6);
    PhaseClock t;
    RecordSums sums(t, p);
    MDB_txn* txn = nullptr;
    MDB_cursor* cursor = nullptr;
    if (!check(mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn), "begin") ||
        !check(mdb_cursor_open(txn, key1_, &cursor), "cursor"))
      return false;
    for (int object = 0; object < kObjects; ++object)
      walkPrefix(txn, cursor, objectCode(object).data(), kObjectPrefix, p, sums);
    mdb_cursor_close(cursor);
    mdb_txn_abort(txn);
    sums.flush();
    p.operations = p.results;
    finish(p, t);
    return true;
  }

  // Each delete finds the record by key 0 and takes it out of all three
  // databases, as the record store's btRead + btDelete do.
  bool deleteTenth() {
    Phase p;
    begin(p, 5);
    p.operations = w_.deleteOrder.size();
    PhaseClock t;
    RecordSums sums(t, p);
    MDB_txn* txn = nullptr;
    // All deletes share one transaction: a failure aborts it and brings back the records already
    // deleted.
    if (!check(mdb_txn_begin(env_, nullptr, 0, &txn), "begin")) return false;
    for (std::uint32_t i : w_.deleteOrder) {
      const auto k0 = significantKey(w_.records[i], kKey0Offset);
      MDB_val k = val(k0.data(), k0.size()), id{}, rec{};
      // Lookups see the deletes made before in this transaction, so a repeated key finds the next
      // record still there.
      if (mdb_get(txn, key0_, &k, &id) != MDB_SUCCESS || !record(txn, id, &rec))
        return mdb_txn_abort(txn), check(MDB_NOTFOUND, "get before delete");
      Record copy{};
      // The deletes below may change the page rec points to, so the record is copied first. Key 1
      // is taken from this copy because, among duplicates of key 0, the record found need not be
      // the workload's record i.
      std::memcpy(copy.data(), rec.mv_data, kRecordSize);
      const auto k1 = significantKey(copy, kKey1Offset);
      const std::uint32_t n = recordNumber(id);
      const auto be = bigEndian(n);
      MDB_val idVal = val(be.data(), be.size()), recKey = val(&n, sizeof n), k1v = val(k1.data(), k1.size());
      MDB_val k0v = val(k0.data(), k0.size());
      sums.add(copy.data(), kRecordSize);
      // Passing idVal removes just this record's entry; with a null value LMDB would delete every
      // duplicate of the key. The main database has one value per number, so null suffices there.
      if (!check(mdb_del(txn, records_, &recKey, nullptr), "del rec") ||
          !check(mdb_del(txn, key0_, &k0v, &idVal), "del k0") ||
          !check(mdb_del(txn, key1_, &k1v, &idVal), "del k1"))
        return mdb_txn_abort(txn), false;
      ++p.results;
    }
    if (!check(mdb_txn_commit(txn), "commit")) return false;
    sums.flush();
    finish(p, t);
    return true;
  }

  const Workload& w_;
  std::filesystem::path dir_;
  // Directory of the environment now open, one level below dir_; bytes reads the data file in it.
  std::filesystem::path path_;
  MDB_env* env_ = nullptr;
  // Handles belong to the environment in env_, and open sets them anew for each one.
  MDB_dbi records_ = 0, key0_ = 0, key1_ = 0;
  std::uint32_t lastId_ = 0;
  std::uint64_t syncsAtStart_ = 0;
  RunResult result_;
};

}  // namespace

RunResult runLmdb(const Workload& w, std::uint32_t saves, const std::filesystem::path& dir) {
  return LmdbRun(w, dir).run(saves);
}

}  // namespace orbilo::storebench
