/*
 * Checks that makeDeletionDurable is silent when the flush succeeds, and that a failed flush
 * returns false and raises one message.
 */
#include "appstate/durable_delete.h"

#include <gtest/gtest.h>

#include "tests/support/app_world.h"

namespace orbilo::shell {
namespace {

using DurableDelete = testing::AppWorldTest;

TEST_F(DurableDelete, AFlushThatFailsIsToldAndOneThatWorksIsSilent) {
  openNewFile();
  EXPECT_TRUE(makeDeletionDurable(state, state.appointmentStore));
  EXPECT_EQ(responder.count(), 0u);

  const int notOpen = state.appointmentStore + 1;  // btSync refuses it like a failed flush
  EXPECT_FALSE(makeDeletionDurable(state, notOpen));
  // The count covers both calls, so the one message belongs to the failed flush.
  ASSERT_EQ(responder.count(), 1u);
  EXPECT_EQ(responder.requests()[0].text, "Die Löschung konnte nicht gesichert werden!");
}

}  // namespace
}  // namespace orbilo::shell
