#pragma once
// Text forms of store bytes for the command line: records as hex (two digits
// per byte, what add reads and dump --records writes) and keys as printable
// text with every other byte escaped.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orbilo::storetools {

[[nodiscard]] std::string toHex(std::span<const std::uint8_t> bytes);

// Pairs of hex digits, upper or lower case; blanks and tabs between bytes are
// allowed. Nothing for an odd digit count or a non-hex character.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> fromHex(const std::string& text);

// Printable ASCII as it is, a backslash as "\\", every other byte as "\xHH";
// trailing zero bytes (the padding of a key field) are left out.
[[nodiscard]] std::string escapeKey(std::span<const std::uint8_t> bytes);

}  // namespace orbilo::storetools
