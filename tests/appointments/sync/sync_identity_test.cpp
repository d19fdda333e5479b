// The lasting UIDs: an event is found again among the identities it had
// after what the planner does to an appointment, and the identity file
// beside the appointment file is rebuilt when it is lost or torn.
#include "appointments/sync/sync_identity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "appointments/sync/sync_files.h"
#include "tests/support/sandbox.h"

namespace orbilo::appointments::sync {
namespace {

// An event of the export: its text and the hex keys of its records.
ical::IcsEvent event(const std::string& text, std::vector<std::string> keys) {
  ical::IcsEvent e;
  e.summary = text;
  e.recordKeys = std::move(keys);
  return e;
}

TEST(SyncIdentity, AnEventKeepsItsUidThroughWhatThePlannerDoesToIt) {
  // Before: "Zahnarzt" in slots a+b, "Frisör" in c, "Pause" in d, "Sport" in e.
  const std::vector<ical::IcsEvent> before = {event("Zahnarzt", {"a", "b"}), event("Frisör", {"c"}),
                                              event("Pause", {"d"}), event("Sport", {"e"})};
  const struct {
    const char* what;
    std::vector<ical::IcsEvent> after;
    std::vector<int> expected;  // the index of the event before whose UID each keeps; -1 new
  } cases[] = {
      {"nothing changed", before, {0, 1, 2, 3}},
      {"text edited",
       {event("Zahnarzt Dr. Weiß", {"a", "b"}), before[1], before[2], before[3]},
       {0, 1, 2, 3}},
      {"moved to another day", {before[0], before[1], event("Pause", {"x"}), before[3]}, {0, 1, 2, 3}},
      {"a neighbour given the same text (merge)",
       {event("Zahnarzt", {"a", "b", "c"}), before[2], before[3]},
       {0, 2, 3}},
      {"the slots before given the text of the one after (it grows, the other goes)",
       {event("Frisör", {"a", "b", "c"}), before[2], before[3]},
       {1, 2, 3}},
      {"split by another text in the middle",
       {event("Zahnarzt", {"a"}), event("Termin", {"b"}), before[1], before[2], before[3]},
       {0, -1, 1, 2, 3}},
      {"a slot of the longer event cleared",
       {event("Zahnarzt", {"b"}), before[1], before[2], before[3]},
       {0, 1, 2, 3}},
      {"deleted, and a new one of another text",
       {before[0], before[1], before[3], event("Neu", {"z"})},
       {0, 1, 3, -1}},
  };
  std::vector<ical::IcsEvent> first = before;
  const std::vector<Identity> known = assignIdentities(first, {});
  for (const auto& c : cases) {
    std::vector<ical::IcsEvent> after = c.after;
    const std::vector<Identity> ids = assignIdentities(after, known);
    ASSERT_EQ(ids.size(), after.size()) << c.what;
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (c.expected[i] < 0) {
        for (const ical::IcsEvent& b : first) EXPECT_NE(after[i].uid, b.uid) << c.what << ", event " << i;
      } else {
        EXPECT_EQ(after[i].uid, first[static_cast<std::size_t>(c.expected[i])].uid)
            << c.what << ", event " << i;
      }
    }
  }
}

TEST(SyncIdentity, UidsAreUniqueFileNameSafeAndPinnedUidsWin) {
  std::vector<ical::IcsEvent> events = {event("A", {"1"}), event("A", {"2"}), event("B", {"3"}),
                                        event("B", {"4"})};
  const auto ids = assignIdentities(events, {}, {{"3", "peer@example.org"}, {"4", "peer@example.org"}});
  EXPECT_NE(events[0].uid, events[1].uid);
  for (int i : {0, 1}) EXPECT_TRUE(std::regex_match(events[i].uid, std::regex("orbilo-[0-9a-f]{32}")));
  // Both occurrences of a series from a peer keep the peer's UID.
  EXPECT_EQ(events[2].uid, "peer@example.org");
  EXPECT_EQ(events[3].uid, "peer@example.org");
  // Two known events of the same text: a third of that text is not guessed.
  std::vector<ical::IcsEvent> later = {event("A", {"9"})};
  (void)assignIdentities(later, ids);
  EXPECT_NE(later[0].uid, events[0].uid);
  EXPECT_NE(later[0].uid, events[1].uid);
}

TEST(SyncIdentity, TheIdentityFileIsRebuiltWhenLostOrTornAndKeepsOtherObjects) {
  const std::string base = (testing::freshDirectory("ids") / "praxis").string();
  // 20270104 + 0851 + "09.00" and a fixed appointment for all objects.
  const std::string of851 = hexOf(reinterpret_cast<const std::uint8_t*>("20270104085109.00"), 17);
  const std::string of852 = hexOf(reinterpret_cast<const std::uint8_t*>("20270104085209.00"), 17);
  const std::string ofAll = hexOf(reinterpret_cast<const std::uint8_t*>("#0856"), 5);
  std::vector<ical::IcsEvent> all = {event("A", {of851}), event("B", {of852}), event("C", {ofAll})};
  const auto ids = identifyFileEvents(base, 0, all, {});
  ASSERT_EQ(loadIdentities(identityFileOf(base)), ids);
  // One object alone: the other object's identity stays in the file.
  std::vector<ical::IcsEvent> only852 = {event("B", {of852}), event("C", {ofAll})};
  (void)identifyFileEvents(base, 852, only852, {});
  EXPECT_EQ(only852[0].uid, all[1].uid);
  EXPECT_EQ(only852[1].uid, all[2].uid);
  const auto kept = loadIdentities(identityFileOf(base));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 3u);
  const struct {
    const char* what;
    const char* content;  // nullptr: the file removed
  } losses[] = {{"lost", nullptr}, {"torn", "orbilo-uid 1\norbilo-1\tab"}, {"foreign", "Hallo\n"}};
  for (const auto& loss : losses) {
    std::filesystem::remove(identityFileOf(base));
    if (loss.content) std::ofstream(identityFileOf(base)) << loss.content;
    std::vector<ical::IcsEvent> again = {event("A", {of851}), event("B", {of852}), event("C", {ofAll})};
    // Rebuilt from what the sync last saw (the fallback); never a crash.
    (void)identifyFileEvents(base, 0, again, ids);
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].uid, all[i].uid) << loss.what;
    EXPECT_TRUE(loadIdentities(identityFileOf(base))) << loss.what;
  }
}

TEST(SyncFiles, TheContentHashSeesWhatAnEventSaysNotHowItIsWritten) {
  const std::string base =
      "BEGIN:VCALENDAR\r\nPRODID:-//A//B//"
      "DE\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTAMP:20270101T000000Z\r\n"
      "SUMMARY:Zahnarzt\r\nDTSTART;TZID=Europe/Berlin:20270104T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const struct {
    const char* what;
    std::string text;
    bool same;
  } cases[] = {
      {"LF line ends", std::regex_replace(base, std::regex("\r\n"), "\n"), true},
      {"folded", std::regex_replace(base, std::regex("SUMMARY:Zahn"), "SUMMARY:Zahn\r\n "), true},
      {"properties in another order",
       std::regex_replace(base, std::regex("UID:x\r\n(DTSTAMP:[^\r]*\r\n)"), "$1UID:x\r\n"), true},
      {"another stamp, sequence and producer",
       std::regex_replace(std::regex_replace(base, std::regex("20270101T000000Z"), "20270202T101010Z"),
                          std::regex("PRODID:[^\r]*"), "PRODID:-//Radicale//DE\r\nSEQUENCE:4"),
       true},
      {"a server's VTIMEZONE",
       std::regex_replace(base, std::regex("BEGIN:VEVENT"),
                          "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT"),
       true},
      {"another text", std::regex_replace(base, std::regex("Zahnarzt"), "Frisör"), false},
      {"another start", std::regex_replace(base, std::regex("T090000"), "T100000"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(contentHash(c.text) == contentHash(base), c.same) << c.what;
}

}  // namespace
}  // namespace orbilo::appointments::sync
