/*
 * Gives the events of an appointment file UIDs that hold from one run to the next.
 * identifyFileEvents loads the identities kept beside the store, or takes the fallback, narrows
 * them to one object, lets Matcher assign them to the present events and saves the outcome.
 * Matcher goes from the strongest evidence to the weakest, and this order matters because each
 * step takes identities away from the later ones. An event is recognised by a hash of its texts
 * and by the hex keys of its records; recordKeyHex and storedRecord lead from a record to its key
 * and back.
 */
#include "appointments/sync/sync_identity.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "appointments/sync/sync_files.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"
#include "store/access/record_walk.h"

namespace orbilo::appointments::sync {
namespace {

constexpr const char* kHeader = "orbilo-uid 1";

bool shareKey(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::any_of(a.begin(), a.end(),
                     [&](const std::string& k) { return std::find(b.begin(), b.end(), k) != b.end(); });
}

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, by))
    if (!part.empty()) out.push_back(part);
  return out;
}

// Good for one run, since run appends to hashes_ and byKey_. It writes the UIDs into the caller's
// events and only refers to `known`, so both must outlive it.
class Matcher {
 public:
  Matcher(std::vector<ical::IcsEvent>& events, const std::vector<Identity>& known)
      : events_(events), known_(known), given_(events.size()), used_(known.size(), false) {}

  std::vector<Identity> run(const Pins& pins) {
    for (std::size_t e = 0; e < events_.size(); ++e) hashes_.push_back(textHashOf(events_[e]));
    for (std::size_t k = 0; k < known_.size(); ++k)
      for (const std::string& key : known_[k].keys) byKey_[key].push_back(k);
    pin(pins);
    // Exact matches first, so that an unchanged event is never taken by a
    // changed neighbour; then ever weaker likenesses.
    pass([&](std::size_t e,
             const Identity& k) { return k.textHash == hashes_[e] && k.keys == events_[e].recordKeys; },
         true);
    // For unchanged texts with some other records: known keys A and B, now B and C.
    pass(
        [&](std::size_t e, const Identity& k) {
          return k.textHash == hashes_[e] && shareKey(k.keys, events_[e].recordKeys);
        },
        false);
    pass([&](std::size_t e, const Identity& k) { return shareKey(k.keys, events_[e].recordKeys); }, false);
    // No usable shared key is left, as after a move to another day, so the texts alone must
    // decide.
    moved();
    std::vector<Identity> out;
    for (std::size_t e = 0; e < events_.size(); ++e) {
      if (given_[e].empty()) given_[e] = newUid();
      events_[e].uid = given_[e];
      out.push_back({given_[e], hashes_[e], events_[e].recordKeys});
    }
    return out;
  }

 private:
  // The first key with a pin decides. One UID may be pinned to several events; known entries with
  // a pinned UID are then used up, so that not even the exact pass gives them to another event.
  void pin(const Pins& pins) {
    for (std::size_t e = 0; e < events_.size(); ++e)
      for (const std::string& key : events_[e].recordKeys)
        if (const auto it = pins.find(key); it != pins.end()) {
          given_[e] = it->second;
          taken_.insert(it->second);
          break;
        }
    for (std::size_t k = 0; k < known_.size(); ++k)
      if (taken_.count(known_[k].uid)) used_[k] = true;
  }

  // Gives event e the first unused known identity `like` accepts. A UID
  // shared by several known events (a series) may go to each of them in
  // the exact pass; otherwise once.
  // Only known events that share a record with e can be like it in these
  // passes: they are looked up by key, in the order they were known.
  template <typename Like>
  void pass(const Like& like, bool shared) {
    for (std::size_t e = 0; e < events_.size(); ++e) {
      if (!given_[e].empty()) continue;
      std::vector<std::size_t> candidates;
      for (const std::string& key : events_[e].recordKeys)
        if (const auto it = byKey_.find(key); it != byKey_.end())
          candidates.insert(candidates.end(), it->second.begin(), it->second.end());
      // Joins the lists of several keys in one order, so that the entry known first is tried
      // first. An entry found by two keys stands here twice, which changes nothing.
      std::sort(candidates.begin(), candidates.end());
      for (std::size_t k : candidates) {
        // With entries 3 and 4 both under UID U, the exact pass can give 3 to one event and 4 to
        // another; in the later passes taken_ bars U after its first use.
        if (used_[k] || (!shared && taken_.count(known_[k].uid)) || !like(e, known_[k])) continue;
        give(e, k);
        break;
      }
    }
  }

  // Same texts, and only one known event of them left on either side.
  void moved() {
    for (std::size_t e = 0; e < events_.size(); ++e) {
      if (!given_[e].empty()) continue;
      std::size_t found = known_.size(), candidates = 0;
      for (std::size_t k = 0; k < known_.size(); ++k)
        if (!used_[k] && !taken_.count(known_[k].uid) && known_[k].textHash == hashes_[e]) {
          found = k;
          ++candidates;
        }
      // Two known events with the same texts cannot be told apart, so the event is left to get a
      // new UID.
      if (candidates != 1) continue;
      std::size_t rivals = 0;
      // The count includes e itself: with two unplaced events called Lunch and one known, rivals
      // is 2 and neither takes it.
      for (std::size_t o = 0; o < events_.size(); ++o)
        if (given_[o].empty() && hashes_[o] == hashes_[e]) ++rivals;
      if (rivals == 1) give(e, found);
    }
  }

  void give(std::size_t e, std::size_t k) {
    given_[e] = known_[k].uid;
    used_[k] = true;
    taken_.insert(known_[k].uid);
  }

  std::vector<ical::IcsEvent>& events_;
  const std::vector<Identity>& known_;
  std::vector<std::string> hashes_;
  // One entry per event; an empty text means no UID yet.
  std::vector<std::string> given_;
  std::vector<bool> used_;
  std::set<std::string> taken_;
  std::map<std::string, std::vector<std::size_t>> byKey_;
};

}  // namespace

std::string newUid() { return "orbilo-" + randomHex(); }

// Day and time are left out, so that a moved event keeps its hash and moved can find it. The
// separator keeps "ab" + "c" apart from "a" + "bc".
std::string textHashOf(const ical::IcsEvent& e) {
  return hashText(e.summary + '\x1f' + e.description + '\x1f' + std::to_string(e.priority));
}

std::vector<Identity> assignIdentities(std::vector<ical::IcsEvent>& events,
                                       const std::vector<Identity>& known, const Pins& pins) {
  return Matcher(events, known).run(pins);
}

std::filesystem::path identityFileOf(const std::string& storeBase) { return storeBase + ".uid"; }

std::string recordKeyHex(const AppointmentRecord& rec) {
  const std::string key = rec.primaryKey();
  const std::size_t n = !key.empty() && key.front() == kFixedMarker ? kFixedKeyLength : key.size();
  return hexOf(rec.primaryKeyBytes().data(), n);
}

std::optional<AppointmentRecord> storedRecord(store::RecordAccess& access, int handle,
                                              const std::string& hexKey) {
  const auto key = unhex(hexKey);
  if (!key || key->size() > 29 || access.select(handle, kPrimaryIndex) < 0) return std::nullopt;
  AppointmentRecord rec;
  std::copy(key->begin(), key->end(), rec.primaryKeyBytes().begin());
  const auto wanted = rec.primaryKeyBytes();
  // Kept apart from rec, because recFind and the steps after it write the found record over rec.
  std::array<std::uint8_t, 29> want{};
  std::copy(wanted.begin(), wanted.end(), want.begin());
  if (access.recFind(handle, rec.data()) != 1) return std::nullopt;
  // Records can share the key's text and differ in the bytes after it: step on until all bytes
  // agree, and stop at the first other text.
  do {
    if (std::equal(want.begin(), want.end(), rec.primaryKeyBytes().begin())) return rec;
    if (rec.primaryKey() != std::string(reinterpret_cast<const char*>(want.data()))) return std::nullopt;
  } while (store::stepForward(access, handle, rec.data()));
  return std::nullopt;
}

bool identityOfObject(const Identity& id, int object) {
  if (object == 0) return true;
  const std::string mine = objectCodeText(object);
  return std::any_of(id.keys.begin(), id.keys.end(), [&](const std::string& k) {
    const auto key = unhex(k);
    if (!key || key->empty()) return false;
    // A dated key holds the day in bytes 0 to 7 and the object in 8 to 11, hence the minimum of
    // 12; a fixed key holds the object right after the marker. A fixed key for all objects counts
    // for whichever object is asked.
    if (key->front() == kFixedMarker)
      return key->compare(1, 4, mine) == 0 || key->compare(1, 4, objectCodeText(kAllObjects)) == 0;
    return key->size() >= 12 && key->compare(8, 4, mine) == 0;
  });
}

std::vector<Identity> identifyFileEvents(const std::string& storeBase, int object,
                                         std::vector<ical::IcsEvent>& events,
                                         const std::vector<Identity>& fallback, const Pins& pins) {
  const std::filesystem::path file = identityFileOf(storeBase);
  const auto beside = loadIdentities(file);
  // A file with the header alone loads as an empty list and still goes before the fallback.
  std::vector<Identity> known = beside ? *beside : fallback;
  std::erase_if(known, [&](const Identity& id) { return !identityOfObject(id, object); });
  const std::vector<Identity> ids = assignIdentities(events, known, pins);
  // The file's entries for other objects were filtered out above and go back in here, or a run for
  // 852 would lose the UIDs of 851. This object's entries that no event took are dropped.
  std::vector<Identity> kept = ids;
  if (object != 0 && beside)
    for (const Identity& id : *beside)
      if (!identityOfObject(id, object)) kept.push_back(id);
  (void)saveIdentities(file, kept);  // lost again, it is rebuilt on the next run
  return ids;
}

// A UID must hold neither tab nor line break, since these part the fields and the lines.
std::string identityLine(const Identity& id) {
  std::string keys;
  for (const std::string& k : id.keys) keys += (keys.empty() ? "" : ",") + k;
  return id.uid + "\t" + id.textHash + "\t" + keys;
}

std::optional<Identity> parseIdentityLine(const std::string& line) {
  const std::vector<std::string> fields = split(line, '\t');
  if (fields.size() != 3 || fields[0].empty()) return std::nullopt;
  return Identity{fields[0], fields[1], split(fields[2], ',')};
}

std::optional<std::vector<Identity>> loadIdentities(const std::filesystem::path& file) {
  const auto text = readWhole(file);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return std::nullopt;
  std::vector<Identity> out;
  while (std::getline(in, line)) {
    const auto id = parseIdentityLine(line);
    if (!id) return std::nullopt;  // a torn or foreign file: rebuilt as a whole
    out.push_back(*id);
  }
  return out;
}

bool saveIdentities(const std::filesystem::path& file, const std::vector<Identity>& ids) {
  std::string text = std::string(kHeader) + "\n";
  for (const Identity& id : ids) text += identityLine(id) + "\n";
  // Unchanged text is not written again, so the file keeps its inode and mtime.
  if (const auto old = readWhole(file); old && *old == text) return true;
  return writeDurably(file, text, 0644);
}

}  // namespace orbilo::appointments::sync
