#pragma once
// A note broken into print lines of at most about `width` characters. The
// note is cut into chunks, each from the start of a word to the start of the
// next (words end at the delimiters "!, .():;", which stay with their
// chunk); chunks are added to a line while it is shorter than `width`. A
// chunk longer than a whole line is cut hard, so no line runs off the page.
// Every line begins with `indent`.

#include <string>
#include <string_view>
#include <vector>

namespace orbilo::printing {

[[nodiscard]] std::vector<std::string> noteLines(std::string_view note, int width,
                                                 std::string_view indent = "      ");

}  // namespace orbilo::printing
