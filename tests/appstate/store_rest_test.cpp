// The planner keeps its files open for its whole run; once they have rested
// after a save, the indexes' held marks are given back, so that a crash or a
// kill from then on leaves files that open without the repair question. The
// wait is the state's own timer, fired here by its event instead of a sleep.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimerEvent>
#include <string>

#include "tests/store/engine/store_fixture.h"
#include "tests/support/app_world.h"

namespace orbilo::testing {
namespace {

using store::testing::kOpenMark;
using store::testing::le16;
using store::testing::readFile;

class StoreRestTest : public AppWorldTest {
 protected:
  void SetUp() override {
    openNewFile();
    setDivision();
    openNewAddressFile();
  }
  // The wait ends as the timer would end it.
  void waitEnds() {
    QTimer& timer = state.storeRest.timer();
    ASSERT_TRUE(timer.isActive()) << "waiting after a save";
    EXPECT_EQ(timer.interval(), shell::StoreRest::kRestMs);
    QTimerEvent ends(timer.timerId());
    QCoreApplication::sendEvent(&timer, &ends);
  }
  int mark(const std::string& indexFile) { return le16(readFile(dir / indexFile), kOpenMark); }
};

TEST_F(StoreRestTest, OnceTheFilesRestAfterASaveTheyAreCleanOnDiskAndStayOpen) {
  putAppointment("20011231", "08.00", "Zahnarzt");
  putAddress("Muster, Erika", "19700412");
  for (const char* ix : {"termine.nx0", "termine.nx1", "adressen.nx0"})
    EXPECT_EQ(mark(ix), 1) << ix << ": held between saves";
  ASSERT_NO_FATAL_FAILURE(waitEnds());
  for (const char* ix : {"termine.nx0", "termine.nx1", "adressen.nx0"}) EXPECT_EQ(mark(ix), 0) << ix;
  EXPECT_FALSE(state.storeRest.timer().isActive());
  store::StoreEngine other;
  EXPECT_EQ(other.probe(base).state, store::StoreState::Locked) << "the planner still has it open";

  putAppointment("20011231", "09.00", "Friseur");
  EXPECT_EQ(mark("termine.nx0"), 1) << "the next save holds the marks again";
  ASSERT_NO_FATAL_FAILURE(waitEnds());
  EXPECT_EQ(mark("termine.nx0"), 0);
  const int records = recordCount();
  closeFile();
  ASSERT_EQ(other.probe(base).state, store::StoreState::Clean);
  const int h = other.btOpen(base);
  ASSERT_GT(h, 0) << other.btError();
  EXPECT_EQ(other.btCount(h), records);
  EXPECT_EQ(other.btClose(h), 1);
}

// A change not yet saved when the wait ends keeps the marks, and its save
// waits again; a reader holding the file keeps them too, and the wait
// begins anew by itself until the reader has gone.
TEST_F(StoreRestTest, APendingChangeOrAReaderKeepsTheMarksUntilAnotherWait) {
  putAppointment("20011231", "08.00", "Zahnarzt");
  putAddress("Muster, Erika", "19700412");
  appointments::AppointmentRecord rec;
  rec.setPrimaryKey("20011231 nicht gespeichert");
  ASSERT_EQ(state.engine.btAdd(state.appointmentStore, rec.data()), 1);  // not saved yet
  ASSERT_NO_FATAL_FAILURE(waitEnds());
  EXPECT_EQ(mark("termine.nx0"), 1) << "a change is pending";
  EXPECT_FALSE(state.storeRest.timer().isActive()) << "its save starts the wait";
  ASSERT_EQ(state.access.ops().btSync(state.appointmentStore), 1);

  store::StoreEngine reader;
  const int rh = reader.btOpenReadOnly(base);
  ASSERT_GT(rh, 0) << reader.btError();
  ASSERT_NO_FATAL_FAILURE(waitEnds());
  EXPECT_EQ(mark("termine.nx0"), 1) << "a reader holds the file";
  EXPECT_EQ(mark("adressen.nx0"), 0) << "the other file rests all the same";
  ASSERT_EQ(reader.btClose(rh), 1);
  ASSERT_NO_FATAL_FAILURE(waitEnds());
  EXPECT_EQ(mark("termine.nx0"), 0);
}

}  // namespace
}  // namespace orbilo::testing
