#pragma once
// The form in which a user's search text and the stored texts are compared
// when a search is to find names however they were typed: Windows-1252
// bytes folded to lower case, the umlauts and other accented letters to
// their base letter, "ß" to "ss". So "muller" and "MÜLLER" find "Müller"
// ("mueller" does not). Other bytes stay as they are.

#include <string>
#include <string_view>

namespace orbilo::codec {

[[nodiscard]] std::string searchFold(std::string_view cp1252);

}  // namespace orbilo::codec
