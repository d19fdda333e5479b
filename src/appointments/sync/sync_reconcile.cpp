/*
 * Brings one appointment file and a folder of .ics files into agreement, UID by UID. A pass reads
 * both sides into here_ and there_ and compares each side's hash with the one the saved state
 * holds from the last pass, which tells which side changed. Changes of the appointment file go
 * into the folder at once (push); changes of the folder are collected (take) and written to the
 * appointment file together in apply, under a journal by which a later pass can recover. When both
 * sides hold a changed version, the later one wins and the other is kept as a file. The new state
 * is saved last.
 */
#include "appointments/sync/sync_reconcile.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "appointments/ical/ics_export.h"
#include "appointments/ical/ics_import.h"
#include "appointments/ical/ics_import_plan.h"
#include "appointments/ical/ics_read.h"
#include "appointments/ical/ics_write.h"
#include "appointments/sync/sync_adopt.h"
#include "appointments/sync/sync_files.h"
#include "appointments/sync/sync_identity.h"
#include "appointments/sync/sync_state.h"
#include "calendar/clock_text.h"
#include "records/appointments/appointment_store.h"
#include "records/appointments/record_keys.h"

namespace orbilo::appointments::sync {
namespace {

namespace fs = std::filesystem;
using ical::IcsEvent;

// The appointment file's side of one UID.
struct Here {
  std::vector<IcsEvent> events;  // one; several for a calendar's series the import expanded
  // Hash of the fingerprints, not of a written file; it is compared with SyncEntry::orbiloHash and
  // never directly with There::hash, which covers a file's content.
  std::string hash;
};

// The vdir's side of one UID.
struct There {
  std::string name;
  FileStamp stamp;
  std::string hash;
  std::string text;  // read only when the stamp changed
  std::vector<IcsEvent> events;
  long long modified = 0;
};

bool plainUid(const std::string& uid) {
  return !uid.empty() && std::all_of(uid.begin(), uid.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '+' || c == '-';
  });
}

// A tab or line break would tear the tab-separated line in which an identity is stored, so control
// characters make a UID unusable.
bool storableUid(const std::string& uid) {
  return !uid.empty() && std::none_of(uid.begin(), uid.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

std::optional<AppointmentRecord> recordOfHex(const std::string& hex) {
  const auto bytes = unhex(hex);
  if (!bytes || bytes->size() != AppointmentRecord::kSize) return std::nullopt;
  AppointmentRecord rec;
  std::copy(bytes->begin(), bytes->end(), rec.data());
  return rec;
}

bool holds(store::RecordAccess& access, int handle, const AppointmentRecord& rec) {
  const auto found = storedRecord(access, handle, recordKeyHex(rec));
  // The key finds the record, but the whole record decides: one with the same key and other
  // content does not count as held.
  return found && *found == rec;
}

// „Zahnarzt“ 12.01.2027 09.00–10.00, as the report names an event.
std::string labelOf(const IcsEvent& e) {
  std::string s = "\u201E" + (e.summary.empty() ? e.description.substr(0, 40) : e.summary) + "\u201C";
  if (e.notes.noStart) return s;
  s += " " + ical::calendarDayOf(e.start.day).dateText();
  if (e.rule) s += " (Serie)";
  if (!e.allDay)
    s += " " + calendar::clockText(e.start.minute) + "\u2013" + calendar::clockText(e.end.minute);
  return s;
}

// Everything of an event that the writer writes, as one text.
std::string fingerprintOf(const IcsEvent& e) {
  // Leaves out modified and sequence, so that the stamps push gives do not look like a change.
  // Separators keep neighbouring fields apart: without them the summary ab with the description c
  // would equal a with bc. Alarm and rule have marks of their own, and -1 stands for a rule
  // without an end.
  std::string f = e.summary + '\x1f' + e.description + '\x1f' + (e.allDay ? "1" : "0") + ' ' +
                  std::to_string(e.start.total()) + ' ' + std::to_string(e.end.total()) + ' ' +
                  std::to_string(e.priority);
  for (const std::string& c : e.categories) f += '\x1f' + c;
  if (e.alarm)
    f += "\x1e" + std::to_string(e.alarm->minutesBefore) + ' ' + std::to_string(e.alarm->repeat) + ' ' +
         std::to_string(e.alarm->intervalMinutes);
  if (e.rule)
    f += "\x1d" + std::to_string(e.rule->interval) + ' ' + std::to_string(e.rule->weekdays) + ' ' +
         std::to_string(e.rule->until ? e.rule->until->total() : -1) + ' ' +
         (e.rule->untilIsDate ? "1" : "0");
  return f + '\x1c';
}

std::string render(IcsEvent e, long long modified, int sequence) {
  // The event is a copy, so the one in here_ keeps its own stamps while textOf and push try
  // others.
  e.modified = modified;
  e.sequence = sequence;
  return ical::writeIcs({e}, "");
}

class Pass {
 public:
  Pass(SyncFile& file, const PassOptions& options) : file_(file), options_(options) {}

  PassResult run() {
    auto loaded = loadState(options_.vdir);
    if (!loaded)
      return fail("Der Abgleichsstand in " + stateFileOf(options_.vdir).string() +
                  " lässt sich nicht lesen.");
    state_ = std::move(*loaded);
    if (!claimVdir()) return result_;
    resolveJournal();
    readThere();
    // Adoption is for a first pass, when no UID is known yet. It has to come after readThere,
    // whose events it matches, and before readHere, which needs the pins it sets to give the UIDs.
    const bool adopting = options_.adopt && state_.entries.empty() && !state_.journal;
    if (adopting) adopt();
    if (!readHere()) return result_;
    if (adopting) keepAdopted();
    decide();
    if (!result_.ok) return result_;
    if (!apply()) return result_;
    // After the peer has run, an upload of an earlier pass has met the server; from here on a
    // changed file is the calendar's own change and is not weighed against that upload. What this
    // pass wrote still has to travel, so it keeps its mark.
    if (options_.afterPeer)
      for (auto& [uid, e] : state_.entries)
        if (!writtenNow_.count(uid)) e.ours = false;
    // An entry with no name, no hash and no mark says nothing more. The entry of an event deleted
    // here is blank but for ours and stays until that mark falls, so that a file coming back is
    // seen as a conflict.
    for (auto it = state_.entries.begin(); it != state_.entries.end();)
      it = it->second.name.empty() && it->second.orbiloHash.empty() && !it->second.ours
               ? state_.entries.erase(it)
               : std::next(it);
    if (!saveState(options_.vdir, state_)) return fail("Der Abgleichsstand lässt sich nicht schreiben.");
    return result_;
  }

 private:
  PassResult& fail(std::string text) {
    result_.ok = false;
    result_.error = std::move(text);
    return result_;
  }

  // A vdir belongs to one appointment file: the same inode (renamed) or
  // the same name (replaced); another file would take its events for
  // deleted.
  bool claimVdir() {
    const auto stamp = stampOf(file_.storeBase + ".dt");
    const std::string name = fs::path(file_.storeBase).filename().string();
    const std::uint64_t inode = stamp ? stamp->inode : 0;
    if (!state_.entries.empty() && state_.fileInode != inode && state_.fileName != name) {
      fail("Der Ordner " + options_.vdir.string() + " gehört zur Termindatei \u201E" + state_.fileName +
           "\u201C; geben Sie für diese Datei mit --vdir einen eigenen an.");
      return false;
    }
    state_.fileInode = inode;
    state_.fileName = name;
    return true;
  }

  // A killed pass left a journal. Its records keep the UIDs they were
  // written for, and the file's side of each UID counts as it is now (the
  // pass had taken the vdir's version); only a write found whole counts the
  // vdir files as taken. After a write found in part or not at all, they are
  // taken again, the records of the part among the UID's to replace.
  void resolveJournal() {
    if (!state_.journal) return;
    const SyncJournal j = *state_.journal;
    state_.journal.reset();
    bool whole = true;
    // A record the pass added has to be there and one it removed has to be gone; a single mismatch
    // means the write did not get through.
    for (const JournalRecord& r : j.records) {
      const auto rec = recordOfHex(r.bytes);
      if (!rec || holds(file_.access, file_.handle, *rec) != r.present) whole = false;
    }
    pins_ = j.pins;
    for (const JournalApply& a : j.applied) {
      // readHere sets the orbiloHash of these UIDs to the present state, so that decideOne sees no
      // change on the file's side. When the write was not whole, the entry keeps its old fileHash,
      // the folder's file counts as changed and is taken once more.
      takeCurrent_.insert(a.uid);
      if (!whole) continue;
      SyncEntry& e = state_.entries[a.uid];
      e.name = a.name;
      e.stamp = a.stamp;
      e.fileHash = a.fileHash;
    }
  }

  bool readHere() {
    ical::IcsExportRequest request;
    request.object = file_.object;
    auto exported = ical::exportEvents(file_.access, file_.handle, file_.labels, request);
    if (!exported) {
      fail("Die Termindatei lässt sich nicht lesen.");
      return false;
    }
    std::vector<IcsEvent> events = std::move(*exported);
    // Done before hashing and grouping, so that with a single object categories neither count as a
    // change nor reach the files written from here_.
    if (file_.object != 0)
      for (IcsEvent& e : events) e.categories.clear();
    const std::vector<Identity> ids =
        identifyFileEvents(file_.storeBase, file_.object, events, state_.identities, pins_);
    state_.identities = ids;
    // Events of a series share a UID through the pins and land in one group, in the order of the
    // export, on which the hash below depends.
    for (IcsEvent& e : events) here_[e.uid].events.push_back(std::move(e));
    // What the writer would make of each event, without writing it: a sync
    // in which nothing changed renders nothing.
    for (auto& [uid, h] : here_) {
      std::string all;
      for (const IcsEvent& e : h.events) all += fingerprintOf(e);
      h.hash = hashText(all);
    }
    // A UID that is gone from the file gets an empty hash, the value decideOne uses for a missing
    // side.
    for (const std::string& uid : takeCurrent_) {
      const auto h = here_.find(uid);
      state_.entries[uid].orbiloHash = h == here_.end() ? std::string() : h->second.hash;
    }
    return true;
  }

  // The file's events that the vdir already holds are pinned to the vdir's
  // UIDs. The file's identities are asked which UID each event has now, so
  // that a calendar event of the same UID comes first.
  void adopt() {
    ical::IcsExportRequest request;
    request.object = file_.object;
    auto exported = ical::exportEvents(file_.access, file_.handle, file_.labels, request);
    if (!exported) return;  // readHere says so
    std::vector<Identity> known = loadIdentities(identityFileOf(file_.storeBase)).value_or(state_.identities);
    std::erase_if(known, [&](const Identity& id) { return !identityOfObject(id, file_.object); });
    std::vector<IcsEvent> named = *exported;
    (void)assignIdentities(named, known);
    std::vector<std::string> knownUids;
    for (const IcsEvent& e : named) knownUids.push_back(e.uid);
    std::map<std::string, const std::vector<IcsEvent>*> calendar;
    for (const auto& [uid, t] : there_) calendar[uid] = &t.events;
    for (const Adoption& a : adoptCalendarEvents(file_, *exported, knownUids, calendar)) {
      // Pinning the record keys, not the events, is what carries the UID over: readHere exports
      // anew and meets the same records.
      for (std::size_t e : a.events)
        for (const std::string& key : (*exported)[e].recordKeys) pins_[key] = a.uid;
      if (a.same) adoptedSame_.push_back(a.uid);
    }
  }

  // An event adopted as it is counts as seen alike on both sides.
  void keepAdopted() {
    for (const std::string& uid : adoptedSame_) {
      const auto h = here_.find(uid);
      const auto t = there_.find(uid);
      if (h == here_.end() || t == there_.end()) continue;
      // With both hashes set to the present ones, decideOne finds no change and neither side is
      // written.
      SyncEntry& e = state_.entries[uid];
      e.name = t->second.name;
      e.stamp = t->second.stamp;
      e.fileHash = t->second.hash;
      e.orbiloHash = h->second.hash;
      e.modified = e.changed = t->second.modified;
      e.sequence = t->second.events.front().sequence;
      ++result_.adopted;
    }
  }

  const SyncEntry* entry(const std::string& uid) const {
    const auto it = state_.entries.find(uid);
    return it == state_.entries.end() ? nullptr : &it->second;
  }

  void readThere() {
    std::map<std::string, std::string> uidOfName;
    for (const auto& [uid, e] : state_.entries)
      if (!e.name.empty()) uidOfName[e.name] = uid;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(options_.vdir, ec)) {
      const std::string name = item.path().filename().string();
      if (name.size() > 8 && name.ends_with(".ics.tmp")) {
        (void)removeDurably(item.path());  // a write a killed pass left unfinished
        continue;
      }
      if (name.ends_with(".ics") && item.is_regular_file(ec)) files.push_back(item.path());
    }
    // A directory is listed in no fixed order; sorting makes the same one of two files with one
    // UID win on each pass.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
      const std::string name = path.filename().string();
      const auto stamp = stampOf(path);
      if (!stamp) continue;
      There t;
      t.name = name;
      t.stamp = *stamp;
      std::string uid;
      const auto known = uidOfName.find(name);
      const SyncEntry* s = known == uidOfName.end() ? nullptr : entry(known->second);
      // An unchanged stamp stands for unchanged content: the UID and hash come from the entry and
      // the file is not read. Its events stay empty until loadThere is called.
      if (s && s->stamp == *stamp && !s->fileHash.empty()) {
        uid = known->second;
        t.hash = s->fileHash;
      } else {
        const auto text = readWhole(path);
        if (!text) {
          skip("Die Datei " + name + " im Kalenderordner lässt sich nicht lesen.");
          continue;
        }
        t.text = *text;
        t.hash = contentHash(t.text);
        t.events = ical::readIcs(t.text, {}).events;
        if (t.events.empty() || !storableUid(t.events.front().uid)) {
          skip("Die Datei " + name + " im Kalenderordner enthält keinen Termin mit UID.");
          continue;
        }
        uid = t.events.front().uid;
        for (const IcsEvent& e : t.events) t.modified = std::max(t.modified, e.modified);
      }
      if (there_.count(uid)) {
        skip("Die Dateien " + there_[uid].name + " und " + name + " im Kalenderordner tragen dieselbe UID; " +
             name + " bleibt unbeachtet.");
        continue;
      }
      there_[uid] = std::move(t);
    }
  }

  void skip(std::string text) { result_.items.push_back({SyncWhat::Skipped, std::move(text)}); }

  // The vdir file's events, read now if the stamp spared it before.
  bool loadThere(There& t) {
    if (!t.events.empty()) return true;
    const auto text = readWhole(options_.vdir / t.name);
    if (!text) return false;
    t.text = *text;
    t.events = ical::readIcs(t.text, {}).events;
    for (const IcsEvent& e : t.events) t.modified = std::max(t.modified, e.modified);
    return !t.events.empty();
  }

  void decide() {
    std::set<std::string> uids;
    for (const auto& [uid, h] : here_) uids.insert(uid);
    for (const auto& [uid, t] : there_) uids.insert(uid);
    for (const auto& [uid, e] : state_.entries) uids.insert(uid);
    for (const std::string& uid : uids) decideOne(uid);
  }

  // Compares each side with the last pass, an absent side counting as an empty hash. An event new
  // in the folder has an empty base: the file's side compares equal, the folder's does not, and it
  // is taken. One deleted here leaves an empty hash against a filled base and is pushed as a
  // deletion.
  void decideOne(const std::string& uid) {
    const auto hi = here_.find(uid);
    const auto ti = there_.find(uid);
    Here* h = hi == here_.end() ? nullptr : &hi->second;
    There* t = ti == there_.end() ? nullptr : &ti->second;
    const SyncEntry* s = entry(uid);
    const std::string baseHere = s ? s->orbiloHash : "", baseThere = s ? s->fileHash : "";
    const bool hereChanged = (h ? h->hash : "") != baseHere;
    const bool thereChanged = (t ? t->hash : "") != baseThere;
    const bool ours = s && s->ours;
    if (!thereChanged && !hereChanged) return;
    if (!thereChanged) return push(uid, h, t, hereChanged);
    // With ours set, the changed file may have displaced an upload of this side that was still on
    // its way (the peer's conflict rule lets the server win), so the times have to decide.
    if (!hereChanged && !ours) return take(uid, h, t, false);
    // Both sides changed (or the vdir's copy of what was written here).
    if (h && t && h->events.size() == 1 && t->hash == contentHash(textOf(uid, *h))) {
      SyncEntry& e = state_.entries[uid];  // the same on both sides: a pass ended early
      e.name = t->name;
      e.stamp = t->stamp;
      e.fileHash = t->hash;
      e.orbiloHash = h->hash;
      return;
    }
    if (!h && !t) {
      state_.entries.erase(uid);
      return;
    }
    if (!t) {
      conflict(labelOf(h->events.front()) +
               ": im Kalender gelöscht, hier geändert; der Termin bleibt und wird "
               "wieder hochgeladen.");
      return push(uid, h, t, true);
    }
    if (!h) {
      if (!loadThere(*t)) return skip("Die Datei " + t->name + " im Kalenderordner lässt sich nicht lesen.");
      conflict(labelOf(t->events.front()) +
               ": hier gelöscht, im Kalender geändert; die Fassung des Kalenders "
               "wird übernommen.");
      return take(uid, h, t, true);
    }
    if (!loadThere(*t)) return skip("Die Datei " + t->name + " im Kalenderordner lässt sich nicht lesen.");
    // The file's change against the calendar's, not the LAST-MODIFIED it was
    // uploaded with: that one is kept rising and may lie after the change.
    const long long hereTime = ours ? s->changed : fileTime();
    // Equal times leave this side the winner: against a change here at 1000, a calendar change at
    // 1000 loses and one at 1001 wins.
    const bool thereWins = t->modified > hereTime;
    const std::string kept =
        keepLoser(uid, thereWins ? (h->events.size() == 1 ? textOf(uid, *h) : seriesText(*h)) : t->text);
    const std::string what = labelOf(h->events.front()) + ": hier und im Kalender geändert; ";
    if (thereWins) {
      conflict(what + "die Fassung des Kalenders (" + labelOf(t->events.front()) +
               ") ist die spätere und gilt, die hiesige liegt in " + kept + ".");
      return take(uid, h, t, true);
    }
    conflict(what + "die hiesige Fassung ist die spätere und gilt, die des Kalenders (" +
             labelOf(t->events.front()) + ") liegt in " + kept + ".");
    push(uid, h, t, true);
  }

  std::string seriesText(const Here& h) const { return ical::writeIcs(h.events, ""); }

  // The event's file as it stands in the vdir when written with its entry's stamp.
  std::string textOf(const std::string& uid, const Here& h) const {
    const SyncEntry* s = entry(uid);
    return render(h.events.front(), s ? s->modified : 0, s ? s->sequence : 0);
  }

  long long fileTime() const {
    const auto stamp = stampOf(file_.storeBase + ".dt");
    return stamp ? stamp->mtimeNs / 1000000000 : options_.now;
  }

  void conflict(std::string text) { result_.items.push_back({SyncWhat::Conflict, std::move(text)}); }

  std::string keepLoser(const std::string& uid, const std::string& text) {
    std::error_code ec;
    fs::create_directories(options_.conflicts, ec);
    std::string safe;
    // Characters that plainUid does not let through become _, so a/b:c is stored as a_b_c followed
    // by the time of the pass. A failed write is told in the report text and does not stop the
    // pass.
    for (char c : uid) safe += plainUid(std::string(1, c)) ? c : '_';
    const fs::path path = options_.conflicts / (safe + "-" + std::to_string(options_.now) + ".ics");
    if (!writeDurably(path, text, 0600)) return "(nicht gesichert: " + path.string() + ")";
    return path.string();
  }

  // The appointment file's version into the vdir: written, or its file removed.
  void push(const std::string& uid, Here* h, There* t, bool changed) {
    SyncEntry& e = state_.entries[uid];
    writtenNow_.insert(uid);
    if (!h) {
      const std::string name = t ? t->name : e.name;
      // Made before the removal, as the label may have to be read from the file itself.
      const std::string label = deletedLabel(uid, t);
      if (!name.empty() && !removeDurably(options_.vdir / name)) {
        skip("Die Datei " + name + " im Kalenderordner lässt sich nicht löschen.");
        return;
      }
      result_.items.push_back({SyncWhat::Deleted, label});
      e = SyncEntry{};
      e.ours = true;
      result_.wroteVdir = true;
      return;
    }
    // Several events under one UID come from a series in the calendar and are not written back.
    // Taking over the hash makes the notice appear once and not on each pass.
    if (h->events.size() != 1) {
      skip(labelOf(h->events.front()) +
           ": ein Termin einer Serie des Kalenders wurde hier geändert; Serien ändern Sie im Kalender.");
      e.orbiloHash = h->hash;
      return;
    }
    const bool isNew = e.fileHash.empty() && !t;
    if (changed) {
      // The file keeps no time per appointment: its last change stands for
      // it. The calendar sees a LAST-MODIFIED later than the one it has.
      e.changed = fileTime();
      // Rises even when the file's time has not: with a file time of 500 and an entry at 500 the
      // event goes out with 501, while changed keeps 500 for the comparison in decideOne.
      e.modified = std::max(e.changed, e.modified + 1);
      ++e.sequence;
    }
    const std::string text = render(h->events.front(), e.modified, e.sequence);
    std::string name = t ? t->name : e.name;
    if (name.empty()) name = (plainUid(uid) ? uid : "orbilo-" + randomHex()) + ".ics";
    if (!writeDurably(options_.vdir / name, text)) {
      skip(labelOf(h->events.front()) + ": die Datei " + name + " lässt sich nicht schreiben.");
      return;
    }
    e.name = name;
    // The stamp and hash of the file just written become the base, so that the next readThere does
    // not read it again or take it for a change.
    e.stamp = stampOf(options_.vdir / name).value_or(FileStamp{});
    e.fileHash = contentHash(text);
    e.orbiloHash = h->hash;
    e.ours = true;
    result_.wroteVdir = true;
    result_.items.push_back({isNew ? SyncWhat::Uploaded : SyncWhat::Changed, labelOf(h->events.front())});
  }

  std::string deletedLabel(const std::string& uid, There* t) {
    if (t && loadThere(*t)) return labelOf(t->events.front());
    return "UID " + uid;
  }

  // One change of the folder that apply will write. there points into there_, which therefore must
  // not change between decide and the end of apply.
  struct Taking {
    std::string uid;
    There* there = nullptr;  // nothing: deleted in the vdir
    std::vector<AppointmentRecord> old;
    bool conflict = false;
  };

  void take(const std::string& uid, Here* h, There* t, bool isConflict) {
    Taking k{uid, t, {}, isConflict};
    if (t && !loadThere(*t))
      return skip("Die Datei " + t->name + " im Kalenderordner lässt sich nicht lesen.");
    if (h)
      for (const IcsEvent& e : h->events)
        for (const std::string& key : e.recordKeys)
          if (auto rec = storedRecord(file_.access, file_.handle, key)) k.old.push_back(*rec);
    if (!h && !t) {
      state_.entries.erase(uid);
      return;
    }
    takings_.push_back(std::move(k));
  }

  // The plan of every taking but those left out; `lineUids` the UID of
  // each of the report's lines (one a planned event).
  ical::IcsImportPlan plan(const std::set<std::string>& leftOut, std::vector<std::string>& lineUids) {
    ical::IcsImportRequest request;
    request.object = file_.object;
    (void)file_.access.select(file_.handle, kPrimaryIndex);
    ical::ImportPlanner planner(file_.access, file_.handle, file_.labels, request);
    lineUids.clear();
    // The removals of the takings go to the planner before the first addition, so that an event
    // moved into a slot another one leaves is planned with that old record already named as
    // removed.
    for (const Taking& k : takings_)
      if (!leftOut.count(k.uid)) planner.remove(k.old);
    for (const Taking& k : takings_)
      if (!leftOut.count(k.uid) && k.there)
        for (IcsEvent e : k.there->events) {
          // The file goes by its first event's UID; giving it to the others keeps apply and the
          // pins from meeting a UID the state does not know.
          e.uid = k.uid;
          planner.add(e);
          lineUids.push_back(k.uid);
        }
    return planner.take();
  }

  bool apply() {
    if (takings_.empty()) return true;
    std::set<std::string> leftOut;
    std::vector<std::string> lineUids;
    ical::IcsImportPlan p = plan(leftOut, lineUids);
    // A changed file whose events the import cannot take leaves its old
    // appointment as it is: planned again without it, and named.
    std::vector<ical::ImportLine> lines;
    for (const Taking& k : takings_) {
      if (!k.there) continue;
      const bool any = std::any_of(p.records.begin(), p.records.end(), [&](const ical::PlannedRecord& r) {
        return !r.removes && r.uid == k.uid;
      });
      if (!any) leftOut.insert(k.uid);
    }
    // The reasons come from the first plan, because the second no longer contains these events.
    for (std::size_t i = 0; i < lineUids.size() && i < p.report.lines.size(); ++i)
      if (leftOut.count(lineUids[i])) lines.push_back(p.report.lines[i]);
    if (!leftOut.empty()) p = plan(leftOut, lineUids);
    lines.insert(lines.end(), p.report.lines.begin(), p.report.lines.end());
    SyncJournal journal;
    for (const Taking& k : takings_) {
      if (leftOut.count(k.uid)) continue;
      journal.applied.push_back({k.uid, k.there ? k.there->name : "", k.there ? k.there->hash : "",
                                 k.there ? k.there->stamp : FileStamp{}});
    }
    for (const ical::PlannedRecord& r : p.records)
      if (!r.removes) journal.pins[recordKeyHex(r.record)] = r.uid;
    // With nothing to write, as when the records of a deleted event are gone already, no journal
    // is stored, but the entries below are still brought up to date.
    if (!p.records.empty()) {
      for (const ical::PlannedRecord& r : p.records)
        journal.records.push_back({hexOf(r.record.data(), AppointmentRecord::kSize), !r.removes});
      state_.journal = journal;
      // The journal has to be on disk before the appointment file is touched. It is dropped in
      // memory after the write, and on disk with the next saveState; if the pass is stopped in
      // between, the next one finds it and checks its records in resolveJournal.
      if (!saveState(options_.vdir, state_)) {
        fail("Der Abgleichsstand lässt sich nicht schreiben.");
        return false;
      }
      const ical::IcsImportReport report = ical::writeIcsImport(file_.access, file_.handle, std::move(p));
      state_.journal.reset();
      if (!report.error.empty()) {
        fail(report.error);
        (void)saveState(options_.vdir, state_);
        return false;
      }
      result_.changedFile = true;
    }
    reportTakings(lines, leftOut);
    // The file as it is now: its events, their identities (the pins), their hashes.
    pins_ = journal.pins;
    here_.clear();
    takeCurrent_.clear();
    for (const Taking& k : takings_)
      if (!leftOut.count(k.uid)) takeCurrent_.insert(k.uid);
    if (!readHere()) return false;
    // Follows readHere, which has set orbiloHash. For a deletion name and hashes are empty and
    // ours is cleared, so run drops the entry. A file left out gets no update here and is tried
    // again on the next pass.
    for (const JournalApply& a : journal.applied) {
      SyncEntry& e = state_.entries[a.uid];
      e.name = a.name;
      e.stamp = a.stamp;
      e.fileHash = a.fileHash;
      e.ours = false;
    }
    return true;
  }

  void reportTakings(const std::vector<ical::ImportLine>& lines, const std::set<std::string>& leftOut) {
    for (const ical::ImportLine& l : lines) {
      std::string text = l.event;
      for (std::size_t i = 0; i < l.reasons.size(); ++i) text += (i == 0 ? ": " : "; ") + l.reasons[i];
      result_.items.push_back(
          {l.outcome == ical::ImportOutcome::Skipped ? SyncWhat::Skipped : SyncWhat::Taken, text});
    }
    for (const Taking& k : takings_)
      if (!k.there && !leftOut.count(k.uid))
        result_.items.push_back({SyncWhat::Taken, "im Kalender gelöscht: UID " + k.uid});
  }

  SyncFile& file_;
  const PassOptions& options_;
  SyncState state_;
  PassResult result_;
  // Record key to UID for the next readHere: from the journal or adopt at first, then from what
  // apply wrote.
  Pins pins_;
  std::set<std::string> takeCurrent_;
  std::map<std::string, Here> here_;
  std::map<std::string, There> there_;
  std::set<std::string> writtenNow_;
  std::vector<Taking> takings_;
  std::vector<std::string> adoptedSame_;
};

}  // namespace

PassResult reconcile(SyncFile& file, const PassOptions& options) { return Pass(file, options).run(); }

}  // namespace orbilo::appointments::sync
