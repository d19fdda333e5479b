#pragma once
// Counts the sync calls every store makes, the record store's and those
// inside libsqlite3 and liblmdb alike: the benchmark defines fsync,
// fdatasync and msync itself, and the dynamic linker binds the libraries'
// calls to these definitions, which count and then call the C library's.

#include <cstdint>

namespace orbilo::storebench {

[[nodiscard]] std::uint64_t syncCalls();

}  // namespace orbilo::storebench
