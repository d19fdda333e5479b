#pragma once
// Counts the durable writes every store makes, the record store's and those
// inside libsqlite3 and liblmdb alike: fsync, fdatasync and msync calls, and
// each write through a descriptor opened with O_SYNC or O_DSYNC (LMDB's
// meta page goes so, a second durable write per commit). The benchmark
// defines these calls and open itself, and the dynamic linker binds the
// libraries' calls to these definitions, which count and then call the C
// library's.

#include <cstdint>

namespace orbilo::storebench {

[[nodiscard]] std::uint64_t syncCalls();

}  // namespace orbilo::storebench
