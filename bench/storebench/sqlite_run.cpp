/*
 * Runs the workload against SQLite in one journal mode and returns the phases with their times,
 * counts and checksums. run() fills one database with a commit per record, then a second one in a
 * single transaction, which the later phases read and finally delete from. A phase prepares its
 * statement, calls begin(), works under a PhaseClock and RecordSums, flushes the sums and calls
 * finish(). A step that fails stores its message and returns false, which ends the chain; phases
 * already finished stay in the result.
 */
#include "sqlite_run.h"

#include <sqlite3.h>

#include <cstring>

#include "sync_counter.h"

namespace orbilo::storebench {
namespace {

// Keys are stored as the bytes the record store compares (up to the first
// NUL), so that both stores order and match them alike.
class Statement {
 public:
  // On a failed prepare stmt_ stays null, so callers check ok() before they bind or step.
  Statement(sqlite3* db, const char* sql) {
    ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
  }
  // Statements are locals of the phase methods and so are finalized before the connection is
  // closed; sqlite3_close refuses while one is still open.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  sqlite3_stmt* get() { return stmt_; }
  // SQLITE_TRANSIENT has SQLite copy the bytes before the call returns, so the temporary vectors
  // that significantKey yields may be gone by the time of the step.
  void bind(int i, const std::vector<std::uint8_t>& bytes) {
    sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void bind(int i, const void* bytes, int n) { sqlite3_bind_blob(stmt_, i, bytes, n, SQLITE_TRANSIENT); }
  int step() { return sqlite3_step(stmt_); }
  // A reset keeps the bindings, hence the second call. It also ends a SELECT that stopped at its
  // first row, which in autocommit closes its read transaction.
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // The column's memory is valid only until the next step or reset, so this must run before
  // either; RecordSums keeps its own copy.
  void sum(RecordSums& sums, int column) {
    sums.add(sqlite3_column_blob(stmt_, column),
             static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  }
  // The length is compared first, so memcmp never reads past a shorter blob.
  [[nodiscard]] bool columnEquals(int column, const Record& r) {
    return sqlite3_column_bytes(stmt_, column) == kRecordSize &&
           std::memcmp(sqlite3_column_blob(stmt_, column), r.data(), kRecordSize) == 0;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// A file that is absent sets ec and adds nothing. A database of 8192 bytes with a WAL of 4096
// counts as 12288.
std::uint64_t databaseBytes(const std::string& path) {
  std::uint64_t total = 0;
  for (const char* suffix : {"", "-wal", "-journal"}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path + suffix, ec);
    if (!ec) total += size;
  }
  return total;
}

// id is SQLite's row id and grows with each insert, so ordering by id puts equal keys in insertion
// order. The tables are created without IF NOT EXISTS: a file left from an earlier run makes
// open() fail.
constexpr const char* kSchema =
    "CREATE TABLE appt(id INTEGER PRIMARY KEY, rec BLOB NOT NULL, k0 BLOB NOT NULL, k1 BLOB NOT NULL);"
    "CREATE INDEX appt_k0 ON appt(k0);"
    "CREATE INDEX appt_k1 ON appt(k1);";

// Holds one connection at a time and gathers the phases in result_. The workload is kept by
// reference and must outlive the object.
class SqliteRun {
 public:
  SqliteRun(const Workload& w, const std::filesystem::path& dir, SqliteJournal journal)
      : w_(w), dir_(dir), journal_(journal) {}
  ~SqliteRun() { sqlite3_close(db_); }

  RunResult run(std::uint32_t saves) {
    result_.store = journal_ == SqliteJournal::Wal ? "SQLite WAL" : "SQLite journal";
    if (durableSaves(saves) && bulkLoad()) {
      // Measured before the deletes, on the bulk database: bulkLoad has replaced path_ of the
      // first one.
      result_.bytesAfterLoad = settledBytes();
      // The reads run inside one read transaction, as an application reading
      // a burst would; afterwards once more in autocommit, for comparison. A
      // failing step records its failure in the result and ends the run.
      (void)(exec("BEGIN") && exactReads(2) && dayScans(3) && fullScan() && objectScans() && exec("COMMIT") &&
             exactReads(7) && dayScans(8) && deleteTenth());
      result_.bytesAtEnd = settledBytes();
    }
    return result_;
  }

 private:
  // Returns false so that a caller can report and leave in one expression. sqlite3_errmsg
  // describes the latest call on the connection, so no other call should come between the error
  // and this.
  bool fail(const std::string& what) {
    result_.failure = what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
    return false;
  }

  // The database's size with the WAL copied back and emptied (outside the
  // timed phases), so that both journal modes are measured by their data.
  std::uint64_t settledBytes() {
    // A checkpoint that fails is reported by exec; the size then counts the WAL too.
    if (journal_ == SqliteJournal::Wal) (void)exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return databaseBytes(path_);
  }

  bool exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(sql);
  }

  // Closes the database before it, so path_ and db_ belong together. The synchronous setting
  // belongs to the connection, not the file, and is set anew on each open; FULL makes each commit
  // wait for the disk.
  bool open(const std::string& name) {
    sqlite3_close(db_);
    db_ = nullptr;
    path_ = (dir_ / (name + (journal_ == SqliteJournal::Wal ? "-wal.db" : "-journal.db"))).string();
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) return fail("open " + path_);
    return exec(journal_ == SqliteJournal::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE") &&
           exec("PRAGMA synchronous=FULL") && exec(kSchema);
  }

  bool insert(Statement& s, const Record& r) {
    s.bind(1, r.data(), kRecordSize);
    s.bind(2, significantKey(r, kKey0Offset));
    s.bind(3, significantKey(r, kKey1Offset));
    const bool done = s.step() == SQLITE_DONE;
    s.reset();
    return done || fail("INSERT");
  }

  // syncCalls() is a running count, so a phase's share is a difference: 12 here and 15 in finish()
  // give 3. With one start value, phases cannot overlap.
  Phase begin(std::size_t phase, std::uint64_t operations) {
    announce(result_.store, kPhaseNames[phase]);
    syncsAtStart_ = syncCalls();
    return Phase{kPhaseNames[phase], operations};
  }
  // Stores a copy of p. The sums must be flushed first, because RecordSums writes into the
  // caller's p and hashes added later would miss the result.
  void finish(Phase& p, const PhaseClock& t) {
    p.seconds = t.seconds();
    p.syncs = syncCalls() - syncsAtStart_;
    result_.phases.push_back(p);
  }

  bool durableSaves(std::uint32_t saves) {
    if (!open("saves")) return false;
    Statement ins(db_, "INSERT INTO appt(rec, k0, k1) VALUES(?1, ?2, ?3)");
    if (!ins.ok()) return fail("prepare INSERT");
    Phase p = begin(0, saves);
    PhaseClock t;
    RecordSums sums(t, p);
    // No BEGIN surrounds the loop, so each INSERT is a transaction of its own and is durable
    // before the next starts.
    for (std::uint32_t i = 0; i < saves && i < w_.records.size(); ++i) {
      if (!insert(ins, w_.records[i])) return false;
      ++p.results;
    }
    sums.flush();
    finish(p, t);
    return true;
  }

  bool bulkLoad() {
    if (!open("bulk")) return false;
    Statement ins(db_, "INSERT INTO appt(rec, k0, k1) VALUES(?1, ?2, ?3)");
    if (!ins.ok()) return fail("prepare INSERT");
    Phase p = begin(1, w_.records.size());
    PhaseClock t;
    RecordSums sums(t, p);
    if (!exec("BEGIN")) return false;
    for (const Record& r : w_.records) {
      if (!insert(ins, r)) return false;
      ++p.results;
    }
    // The commit lies before finish(), so its syncs and its time count toward the load.
    if (!exec("COMMIT")) return false;
    sums.flush();
    finish(p, t);
    return true;
  }

  bool exactReads(std::size_t phase) {
    Statement sel(db_, "SELECT rec FROM appt WHERE k0 = ?1 ORDER BY id LIMIT 1");
    if (!sel.ok()) return fail("prepare SELECT");
    Phase p = begin(phase, w_.readOrder.size());
    PhaseClock t;
    RecordSums sums(t, p);
    for (std::uint32_t i : w_.readOrder) {
      sel.bind(1, significantKey(w_.records[i], kKey0Offset));
      if (sel.step() == SQLITE_ROW) {
        // Adds 1 only if the row equals the record asked for, while the checksum takes whatever
        // row came. If records 3 and 9 share a key, a read for 9 returns record 3 and counts only
        // if their bytes are equal.
        p.results += sel.columnEquals(0, w_.records[i]);
        sel.sum(sums, 0);
      }
      sel.reset();
    }
    sums.flush();
    finish(p, t);
    return true;
  }

  bool dayScans(std::size_t phase) {
    Statement sel(db_, "SELECT rec, k0 FROM appt WHERE k0 >= ?1 ORDER BY k0, id");
    if (!sel.ok()) return fail("prepare SELECT");
    Phase p = begin(phase, w_.dayProbes.size());
    PhaseClock t;
    RecordSums sums(t, p);
    for (const auto& probe : w_.dayProbes) walkRows(sel, probe.data(), kDayPrefix, p, sums);
    sums.flush();
    finish(p, t);
    return true;
  }

  // The rows of `sel` (record, key) from the first key >= the prefix while
  // the key starts with it.
  static void walkRows(Statement& sel, const std::uint8_t* prefix, int length, Phase& p, RecordSums& sums) {
    sel.bind(1, prefix, length);
    // Blobs sort bytewise, so keys with the prefix lie together from the first key >= it, and the
    // first one without it ends the walk. The length test keeps memcmp inside a shorter key.
    while (sel.step() == SQLITE_ROW && sqlite3_column_bytes(sel.get(), 1) >= length &&
           std::memcmp(sqlite3_column_blob(sel.get(), 1), prefix, static_cast<std::size_t>(length)) == 0) {
      ++p.results;
      sel.sum(sums, 0);
    }
    sel.reset();
  }

  bool fullScan() {
    Statement sel(db_, "SELECT rec FROM appt ORDER BY k1, id");
    if (!sel.ok()) return fail("prepare SELECT");
    Phase p = begin(4, 0);
    PhaseClock t;
    RecordSums sums(t, p);
    while (sel.step() == SQLITE_ROW) {
      sel.sum(sums, 0);
      ++p.results;
    }
    // The row count is unknown at begin(), so operations is filled in here: the rate is rows per
    // second, whereas dayScans counts probes.
    p.operations = p.results;
    sums.flush();
    finish(p, t);
    return true;
  }

  bool objectScans() {
    Statement sel(db_, "SELECT rec, k1 FROM appt WHERE k1 >= ?1 ORDER BY k1, id");
    if (!sel.ok()) return fail("prepare SELECT");
    Phase p = begin(6, 0);
    PhaseClock t;
    RecordSums sums(t, p);
    for (int object = 0; object < kObjects; ++object)
      walkRows(sel, objectCode(object).data(), kObjectPrefix, p, sums);
    sums.flush();
    p.operations = p.results;
    finish(p, t);
    return true;
  }

  bool deleteTenth() {
    // The record is read before it goes, as the record store's btRead
    // before btDelete reads it.
    Statement del(db_,
                  "DELETE FROM appt WHERE id = (SELECT id FROM appt WHERE k0 = ?1 ORDER BY id LIMIT 1) "
                  "RETURNING rec");
    if (!del.ok()) return fail("prepare DELETE");
    Phase p = begin(5, w_.deleteOrder.size());
    PhaseClock t;
    RecordSums sums(t, p);
    if (!exec("BEGIN")) return false;
    for (std::uint32_t i : w_.deleteOrder) {
      del.bind(1, significantKey(w_.records[i], kKey0Offset));
      // The first step deletes and yields the RETURNING row. A key that is not found gives no row
      // and ends the run, whereas exactReads passes over it.
      if (del.step() != SQLITE_ROW) return fail("DELETE");
      del.sum(sums, 0);
      // The second step completes the statement; only then does sqlite3_changes report this
      // delete. The record had to be summed before it, as the step invalidates the column.
      if (del.step() != SQLITE_DONE) return fail("DELETE");
      p.results += static_cast<std::uint64_t>(sqlite3_changes(db_));
      del.reset();
    }
    if (!exec("COMMIT")) return false;
    sums.flush();
    finish(p, t);
    return true;
  }

  const Workload& w_;
  std::filesystem::path dir_;
  SqliteJournal journal_;
  sqlite3* db_ = nullptr;
  std::string path_;
  std::uint64_t syncsAtStart_ = 0;
  RunResult result_;
};

}  // namespace

RunResult runSqlite(const Workload& w, std::uint32_t saves, const std::filesystem::path& dir,
                    SqliteJournal journal) {
  // The temporary lives until the result has been returned; its destructor then closes the
  // connection.
  return SqliteRun(w, dir, journal).run(saves);
}

}  // namespace orbilo::storebench
