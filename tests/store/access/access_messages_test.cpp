// Every wrapper against every store result: the message shown, the result
// given and whether the store was flushed.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "store/access/record_access.h"
#include "tests/store/access/scripted_store.h"

namespace orbilo::store {
namespace {

using Call = std::function<int(RecordAccess&)>;

// The calls need some memory to point at. Its contents play no part in what the tests check.
std::uint8_t buffer[512];

// Each of these ties one wrapper to fixed arguments, so that a table row can name the call it
// tests. They stand before the table because it copies them while it is being initialised.
const Call save = [](RecordAccess& a) { return a.recSave(1, buffer); };
const Call open = [](RecordAccess& a) { return a.recOpen("termine"); };
const Call overwrite = [](RecordAccess& a) { return a.recOverwrite(1, buffer); };
const Call next = [](RecordAccess& a) { return a.recNext(1, buffer); };
const Call prev = [](RecordAccess& a) { return a.recPrev(1, buffer); };
const Call first = [](RecordAccess& a) { return a.recFirst(1, buffer); };
const Call last = [](RecordAccess& a) { return a.recLast(1, buffer); };
const Call erase = [](RecordAccess& a) { return a.recDelete(1); };
const Call read = [](RecordAccess& a) { return a.recRead(1, buffer); };
const Call find = [](RecordAccess& a) { return a.recFind(1, buffer); };
const Call close = [](RecordAccess& a) { return a.recClose(1); };

// The store returns 0 for both failures, and only the error text tells them apart. Without
// duplicates the first means that an equal key is there already, which counts as success; the
// second means that the record is lost.
constexpr const char* kInsertRefused = "btAdd: could not insert key #1";
constexpr const char* kNoSlot = "btAdd: could not allocate data record";

struct Case {
  const char* what;
  Call call;
  // This is what the store's own call returns; the wrapper's answer to it is in expected.
  int storeResult;
  // The rows use -1 for the end of the store, -2 for its start and -3 for a place between them.
  std::int16_t status;
  bool duplicates;
  const char* error;
  // The count matters to recFirst() alone: at 0 it returns 1 without calling the store.
  int slotCount;
  int expected;
  const char* message;  // nullptr: none
  // The calls are compared in order and in full, so a flush that is missing or one too many fails
  // the row.
  std::vector<std::string> calls;
  // A flush succeeds unless a row says otherwise. The member is last so that most rows can leave
  // it out.
  int syncResult = 1;
};

// A save or an overwrite counts only once its flush has succeeded. A failed step forward or back
// is reported only when the status puts it at that end of the store; anywhere else it passes
// quietly as 1, as in "next failed elsewhere" with result -1 and status -3. Failed reads and finds
// give 0 without a message.
const Case kCases[] = {
    {"save added", save, 1, 0, true, "", 11, 1, nullptr, {"btAdd", "btSync"}},
    {"save write failed",
     save,
     -1,
     0,
     true,
     "btAdd: data write failed",
     11,
     0,
     "Datensatz konnte nicht gespeichert werden!",
     {"btAdd"}},
    {"save: no record slot is a loss, not a success",
     save,
     0,
     0,
     true,
     kNoSlot,
     11,
     0,
     "Datensatz konnte nicht gespeichert werden!",
     {"btAdd"}},
    {"save: key not inserted where duplicates are allowed",
     save,
     0,
     0,
     true,
     kInsertRefused,
     11,
     0,
     "Datensatz konnte nicht gespeichert werden!",
     {"btAdd"}},
    {"save: equal key refused without duplicates",
     save,
     0,
     0,
     false,
     kInsertRefused,
     11,
     1,
     nullptr,
     {"btAdd", "btSync"}},
    {"save: no slot without duplicates",
     save,
     0,
     0,
     false,
     kNoSlot,
     11,
     0,
     "Datensatz konnte nicht gespeichert werden!",
     {"btAdd"}},
    {"save: a flush that fails is no success",
     save,
     1,
     0,
     true,
     "",
     11,
     0,
     "Datensatz konnte nicht gespeichert werden!",
     {"btAdd", "btSync"},
     -1},
    {"open", open, 3, 0, true, "", 0, 3, nullptr, {"btOpen"}},
    {"open: table full or no data file", open, 0, 0, true, "", 0, 0, nullptr, {"btOpen"}},
    {"open failed", open, -1, 0, true, "", 0, 0, "Datei konnte nicht geöffnet werden!", {"btOpen"}},
    {"overwrite", overwrite, 1, 0, true, "", 0, 1, nullptr, {"btWrite", "btSync"}},
    {"overwrite: a flush that fails is no success",
     overwrite,
     1,
     0,
     true,
     "",
     0,
     0,
     "Der Datensatz konnte nicht ueberschrieben werden!",
     {"btWrite", "btSync"},
     -1},
    {"overwrite: no current record",
     overwrite,
     0,
     0,
     true,
     "",
     0,
     0,
     "Der Datensatz konnte nicht ueberschrieben werden!",
     {"btWrite"}},
    {"overwrite failed",
     overwrite,
     -1,
     0,
     true,
     "",
     0,
     0,
     "Der Datensatz konnte nicht ueberschrieben werden!",
     {"btWrite"}},
    {"next", next, 1, -3, true, "", 0, 1, nullptr, {"btNext"}},
    {"next at the end reads the last again", next, 1, -1, true, "", 0, 1, nullptr, {"btNext"}},
    {"next failed at the end", next, 0, -1, true, "", 0, 0, "Dateiende!", {"btNext"}},
    {"next failed elsewhere", next, -1, -3, true, "", 0, 1, nullptr, {"btNext"}},
    {"prev", prev, 1, -3, true, "", 0, 1, nullptr, {"btPrev"}},
    {"prev failed at the start", prev, -1, -2, true, "", 0, 0, "Dateianfang!", {"btPrev"}},
    {"prev failed elsewhere", prev, 0, -1, true, "", 0, 1, nullptr, {"btPrev"}},
    {"first without a time division", first, -1, 0, true, "", 0, 1, nullptr, {}},
    {"first", first, 1, -2, true, "", 11, 1, nullptr, {"btStart"}},
    {"first on an empty store", first, 0, -2, true, "", 11, 0, "Dateianfang ?", {"btStart"}},
    {"first failed", first, -1, -2, true, "", 11, 0, "Dateianfang ?", {"btStart"}},
    {"last", last, 1, -1, true, "", 0, 1, nullptr, {"btEnd"}},
    {"last on an empty store", last, 0, -1, true, "", 0, 0, "Dateiende ?", {"btEnd"}},
    {"delete does not flush", erase, 1, 0, true, "", 0, 1, nullptr, {"btDelete"}},
    {"delete: no current record",
     erase,
     0,
     0,
     true,
     "",
     0,
     0,
     "Datensatz konnte nicht geloescht werden",
     {"btDelete"}},
    {"delete failed", erase, -1, 0, true, "", 0, 0, "Datensatz konnte nicht geloescht werden", {"btDelete"}},
    {"read", read, 1, 0, true, "", 0, 1, nullptr, {"btRead"}},
    {"read: not found is quiet", read, 0, 0, true, "", 0, 0, nullptr, {"btRead"}},
    {"read failed is quiet", read, -1, 0, true, "", 0, 0, nullptr, {"btRead"}},
    {"find", find, 1, 0, true, "", 0, 1, nullptr, {"btFind"}},
    {"find on an empty store is quiet", find, 0, 0, true, "", 0, 0, nullptr, {"btFind"}},
    {"find failed is quiet", find, -1, 0, true, "", 0, 0, nullptr, {"btFind"}},
    {"close", close, 1, 0, true, "", 0, 1, nullptr, {"btClose"}},
    {"close of a handle not open",
     close,
     -1,
     0,
     true,
     "",
     0,
     0,
     "Datei konnte nicht geschlossen werden!",
     {"btClose"}},
};

TEST(AccessLayerMessages, EveryWrapperAgainstEveryStoreResult) {
  for (const Case& c : kCases) {
    // Every row gets a new store and sink, so no call or message of one row can show up in the
    // next.
    testing::ScriptedStore store;
    store.result = c.storeResult;
    store.status = c.status;
    store.duplicates = c.duplicates;
    store.error = c.error;
    store.syncResult = c.syncResult;
    RecordingSink sink;
    const int slots = c.slotCount;
    RecordAccess access(store, sink, [slots] { return slots; });

    // These checks expect rather than assert, so one run reports every row that fails, each by its
    // description.
    EXPECT_EQ(c.call(access), c.expected) << c.what;
    // A row without a message expects an empty list, which also catches a message that should not
    // be there.
    const std::vector<std::string> expectedMessages =
        c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(sink.messages, expectedMessages) << c.what;
    EXPECT_EQ(store.calls, c.calls) << c.what;
  }
}

// A change that a reader kept off names the file and, where the store knows
// it, the reader's program and process, in place of the failure's own text;
// every other failure keeps its text.
TEST(AccessLayerMessages, AChangeAReaderKeptOffNamesTheFileAndTheReader) {
  const std::uint8_t rec[4] = {};
  // These are the three wrappers that change a store; each must give the same text for the same
  // reader.
  const std::function<int(RecordAccess&)> changes[] = {
      [&](RecordAccess& a) { return a.recSave(3, rec); },
      [&](RecordAccess& a) { return a.recOverwrite(3, rec); },
      [](RecordAccess& a) { return a.recDelete(3); },
  };
  // Linux keeps only 15 characters of a process name, so the test program appears as
  // "store_access_te". The test gives its own process as the reader because that one surely exists
  // while it runs.
  const std::string self = " (\u201Estore_access_te\u201C, Prozess " + std::to_string(getpid()) + ")";
  const struct {
    // Zero stands for a reader the store does not know, and then the message has no brackets.
    // 999999999 is above any process number Linux gives out, so no program name can be found and
    // the number stands alone.
    long reader;
    bool named;
    // This chooses between "Adressdatei" and "Termindatei". Without file names the text speaks of
    // the Termindatei and gives no path.
    bool addresses;
    std::string message;
  } cases[] = {
      {getpid(), true, false,
       "Die Termindatei \u201E/daten/praxis.dt\u201C wird gerade von einem anderen Programm" + self +
           " gelesen; die Änderung ist nicht gespeichert.\n\n"
           "Versuchen Sie es noch einmal, wenn es die Datei geschlossen hat."},
      {0, true, true,
       "Die Adressdatei \u201E/daten/praxis.dt\u201C wird gerade von einem anderen Programm gelesen; die "
       "Änderung ist nicht gespeichert.\n\nVersuchen Sie es noch einmal, wenn es die Datei geschlossen hat."},
      {999999999, false, false,
       "Die Termindatei wird gerade von einem anderen Programm (Prozess 999999999) gelesen; die Änderung ist "
       "nicht gespeichert.\n\nVersuchen Sie es noch einmal, wenn es die Datei geschlossen hat."},
  };
  for (const auto& c : cases) {
    for (const auto& change : changes) {
      testing::ScriptedStore store;
      store.result = -1;
      store.heldOffBy = c.reader;
      RecordingSink sink;
      RecordAccess access(store, sink, [] { return 1; });
      // Setting the file names is optional. Where it is left out, the layer has to manage without
      // them.
      if (c.named)
        access.setFileNames([&c](int handle) {
          EXPECT_EQ(handle, 3);
          return NamedFile{"/daten/praxis.dt", c.addresses};
        });
      EXPECT_EQ(change(access), 0);
      EXPECT_EQ(sink.messages, std::vector<std::string>{c.message});
      // The caller can ask afterwards whether the change was kept off by a reader, which the plain
      // 0 does not tell.
      EXPECT_TRUE(access.changeHeldOff());
      EXPECT_EQ(store.calls.size(), 1u) << "no flush after a change that never began";
    }
  }
}

// Any program names itself as it likes; what reaches a message (and with
// orbilo-termine a terminal) keeps no control character of it.
TEST(AccessLayerMessages, AReadersProgramNameLosesItsControlCharacters) {
  // The kernel hands back up to 16 bytes with the closing zero, so the buffer must not be smaller.
  char own[16] = {};
  ASSERT_EQ(prctl(PR_GET_NAME, own), 0);
  // Escape, delete and tab are to vanish while the printable characters around them stay, so "[2J"
  // is still there and the name shows as "neu[2Jname". With 13 characters it fits the kernel's
  // limit uncut.
  ASSERT_EQ(prctl(PR_SET_NAME, "neu\x1b[2J\x7fname\t"), 0);
  const std::string shown = holderText(getpid());
  // The old name is put back before the result is checked, because the test above expects the
  // process to be called by it.
  ASSERT_EQ(prctl(PR_SET_NAME, own), 0);
  EXPECT_EQ(shown, " (\u201Eneu[2Jname\u201C, Prozess " + std::to_string(getpid()) + ")");
}

}  // namespace
}  // namespace orbilo::store
