#pragma once
// The operation script of a fuzz input: a byte string read as a sequence of
// steps, each an opcode byte followed by the bytes it needs. Unknown opcodes
// wrap around; a script that ends early just stops.
//
// | Opcode | Step                                                          |
// |--------|---------------------------------------------------------------|
// | 0      | btFind: 1 length byte n, n key bytes into the current key     |
// | 1      | btRead: as btFind                                             |
// | 2, 3   | btStart, btEnd                                                |
// | 4, 5   | btNext, btPrev: 1 byte, repeated 1 + (byte % 32) times        |
// | 6      | btAdd: 1 fill byte, 1 length byte n, n key bytes              |
// | 7      | btDelete                                                      |
// | 8      | btWrite: as btAdd, over the current record                    |
// | 9      | btSelect: 1 byte, index number (byte % (keys + 1))            |
// | 10     | btSync                                                        |
// | 11     | btCount                                                       |
// | 12     | btClose and btOpen again                                      |
// | 13     | iterate the whole index with btNext (at most 2000 steps)      |
// | 14     | btAddInx: 1 offset byte, 1 length byte                        |
// | 15     | btDelInx: 1 byte, index number (byte % (keys + 1))            |
// | 16     | btCreate of a new store beside it: 1 byte data size (2 x b),  |
// |        | 1 byte keys k (b % 12), k pairs (offset, length) of 1 byte,  |
// |        | 1 byte duplicates (b & 1); once created, the script goes on   |
// |        | on the new store                                              |
// | 17     | another program truncates a file of the store underneath:     |
// |        | 1 byte which (b % (keys + 1), 0 the data file, i + 1 index i),|
// |        | 1 byte how much stays (b / 256 of its length)                 |

#include <cstdint>
#include <span>
#include <string>

namespace orbilo::store {
class StoreEngine;
}

namespace orbilo::storefuzz {

// Runs at most kMaxSteps steps on the open store handle; returns the handle
// after the last step (it changes with reopening; 0 or less once lost) and
// leaves in base the store it ended on. truncated tells whether a file of
// that store was cut short underneath (step 17): the engine then owes no
// sound store, only no crash, hang or sanitizer report.
inline constexpr int kMaxSteps = 200;
[[nodiscard]] int runScript(store::StoreEngine& engine, int handle, std::string& base,
                            std::span<const std::uint8_t> script, bool& truncated);

}  // namespace orbilo::storefuzz
