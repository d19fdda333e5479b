#pragma once
// The planner's two kinds of store, told apart by their record size: 196
// bytes an appointment file, 445 the address file. Such a store keeps its
// own keys: check calls other keys a violation, repair rebuilds the indexes
// to the kind's keys. Any other store is taken as its key record has it.

#include <string>

#include "store/engine/store_engine.h"
#include "tools/orbilo-store/store_check.h"

namespace orbilo::storetools {

// The layout of the kind with records of `dataSize` bytes, with its German
// name ("Termindatei", "Adressdatei"); nullptr for none.
struct KnownLayout {
  const char* kind;
  const store::StoreLayout& layout;
};
[[nodiscard]] const KnownLayout* knownLayout(int dataSize);

// The record size in the header of BASE.dt; 0 when it cannot be read.
[[nodiscard]] int recordSizeOf(const std::string& base);

// A store of one of the kinds whose key record describes other keys: one
// violation more in `report`.
void checkKnownLayout(CheckReport& report);

// "136/29, 166/29": the keys for a message.
[[nodiscard]] std::string keysText(const store::StoreLayout& layout);

}  // namespace orbilo::storetools
