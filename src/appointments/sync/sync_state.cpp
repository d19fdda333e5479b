/*
 * Keeps the sync state as lines of tab-separated text. The first line must be the header, and each
 * later line opens with a kind that, with its field count, decides how it is read. Fields are
 * known by position alone, so saveState and loadState must change together. A missing file loads
 * as an empty state, while a line of unknown shape makes the whole load fail.
 */
#include "appointments/sync/sync_state.h"

#include <sstream>

namespace orbilo::appointments::sync {
namespace {

constexpr const char* kHeader = "orbilo-sync 1";

// Empty fields are kept, so "a", two tabs and "b" give three fields. Even an empty line gives one,
// which is why loadState may read f[0] unchecked.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (true) {
    const std::size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}

// Text that does not start with a number, or one too large for long long, counts as 0 and does not
// fail the load.
long long number(const std::string& s) {
  try {
    return std::stoll(s);
  } catch (...) {
    return 0;
  }
}

std::string stampText(const FileStamp& s) {
  return std::to_string(s.size) + "\t" + std::to_string(s.mtimeNs) + "\t" + std::to_string(s.inode);
}

FileStamp stampFrom(const std::vector<std::string>& f, std::size_t at) {
  return {number(f[at]), number(f[at + 1]), static_cast<std::uint64_t>(number(f[at + 2]))};
}

}  // namespace

std::filesystem::path stateFileOf(const std::filesystem::path& vdir) { return vdir / ".orbilo-status"; }

std::optional<SyncState> loadState(const std::filesystem::path& vdir) {
  SyncState state;
  const std::filesystem::path file = stateFileOf(vdir);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return state;
  const auto text = readWhole(file);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return std::nullopt;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = fields(line);
    const std::string& kind = f[0];
    if (kind == "F" && f.size() == 3) {
      state.fileInode = static_cast<std::uint64_t>(number(f[1]));
      state.fileName = f[2];
    } else if (kind == "E" && (f.size() == 11 || f.size() == 12)) {
      // A UID that comes twice keeps one entry, with the values of the later line.
      SyncEntry& e = state.entries[f[1]];
      e.name = f[2];
      e.stamp = stampFrom(f, 3);
      e.fileHash = f[6];
      e.orbiloHash = f[7];
      e.modified = number(f[8]);
      e.sequence = static_cast<int>(number(f[9]));
      e.ours = f[10] == "1";
      e.changed = f.size() == 12 ? number(f[11]) : e.modified;  // a state written before it kept this
    } else if (kind == "I" && f.size() == 4) {
      // The three fields are joined again with tabs for the parser. An identity it rejects is
      // skipped, and the load goes on.
      if (auto id = parseIdentityLine(f[1] + "\t" + f[2] + "\t" + f[3])) state.identities.push_back(*id);
    } else if (kind == "J" && f.size() == 1) {
      // The journal lines below are accepted only once this one has been read; before it they end
      // in the refusal.
      state.journal.emplace();
    } else if (kind == "JR" && f.size() == 3 && state.journal) {
      state.journal->records.push_back({f[1], f[2] == "1"});
    } else if (kind == "JA" && f.size() == 7 && state.journal) {
      state.journal->applied.push_back({f[1], f[2], f[3], stampFrom(f, 4)});
    } else if (kind == "JP" && f.size() == 3 && state.journal) {
      state.journal->pins[f[1]] = f[2];
    } else {
      return std::nullopt;
    }
  }
  return state;
}

bool saveState(const std::filesystem::path& vdir, const SyncState& state) {
  std::string text = std::string(kHeader) + "\n";
  text += "F\t" + std::to_string(state.fileInode) + "\t" + state.fileName + "\n";
  for (const auto& [uid, e] : state.entries)
    text += "E\t" + uid + "\t" + e.name + "\t" + stampText(e.stamp) + "\t" + e.fileHash + "\t" +
            e.orbiloHash + "\t" + std::to_string(e.modified) + "\t" + std::to_string(e.sequence) + "\t" +
            (e.ours ? "1" : "0") + "\t" + std::to_string(e.changed) + "\n";
  for (const Identity& id : state.identities) text += "I\t" + identityLine(id) + "\n";
  if (state.journal) {
    // Written even for a journal without contents, so that loading still finds one.
    text += "J\n";
    for (const JournalRecord& r : state.journal->records)
      text += "JR\t" + r.bytes + "\t" + (r.present ? "1" : "0") + "\n";
    for (const JournalApply& a : state.journal->applied)
      text += "JA\t" + a.uid + "\t" + a.name + "\t" + a.fileHash + "\t" + stampText(a.stamp) + "\n";
    for (const auto& [key, uid] : state.journal->pins) text += "JP\t" + key + "\t" + uid + "\n";
  }
  // Identical text leaves the file untouched and counts as success.
  if (const auto old = readWhole(stateFileOf(vdir)); old && *old == text) return true;  // nothing new
  return writeDurably(stateFileOf(vdir), text, 0600);
}

}  // namespace orbilo::appointments::sync
