/*
 * Flushes one store right after a deletion and turns the outcome into a bool, telling the user on
 * failure.
 */
#include "appstate/durable_delete.h"

#include <QString>

#include "appstate/app_state.h"

namespace orbilo::shell {

bool makeDeletionDurable(AppState& state, int handle) {
  if (state.access.ops().btSync(handle) == 1) return true;
  state.tell(QStringLiteral("Die Löschung konnte nicht gesichert werden!"));
  return false;
}

}  // namespace orbilo::shell
