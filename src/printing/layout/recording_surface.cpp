/*
 * Turns each drawing call into an entry of one list, in call order, stamped with the current page
 * and font. setFont sets the metrics that measure() and text() reckon with, so it has to come
 * first: until then both are 0 and every text measures 0 by 0.
 */
#include "printing/layout/recording_surface.h"

#include "platform/codec/codec.h"

namespace orbilo::printing {
namespace {

// Counts decoded characters, so "März" is 4 wide and not its 5 bytes; text that does not decode
// counts by bytes.
int characters(std::string_view utf8) {
  const auto decoded = codec::decodeUtf8(std::string(utf8));
  return decoded ? static_cast<int>(decoded->size()) : static_cast<int>(utf8.size());
}

}  // namespace

void RecordingSurface::setFont(PrintFont font, int cellHeight, int charWidth) {
  font_ = font;
  height_ = font == PrintFont::ListText ? listHeight_ : cellHeight;
  width_ = font == PrintFont::ListText ? listWidth_ : charWidth;
  calls_.push_back({RecordedCall::Kind::Font, page_, 0, 0, width_, height_, {}, font});
}

TextSize RecordingSurface::measure(std::string_view utf8) { return {characters(utf8) * width_, height_}; }

void RecordingSurface::text(int x, int y, std::string_view utf8) {
  calls_.push_back(
      {RecordedCall::Kind::Text, page_, x, y, characters(utf8) * width_, height_, std::string(utf8), font_});
}

void RecordingSurface::textInBox(int x, int y, int width, int height, std::string_view utf8) {
  calls_.push_back({RecordedCall::Kind::Box, page_, x, y, width, height, std::string(utf8), font_});
}

void RecordingSurface::textInBoxRight(int x, int y, int width, int height, std::string_view utf8) {
  textInBox(x, y, width, height, utf8);
  // Marks the entry textInBox has just appended, so nothing may be recorded between the two lines.
  calls_.back().rightAligned = true;
}

void RecordingSurface::fillCell(int x, int y, int width, int height, CellFill fill) {
  calls_.push_back({RecordedCall::Kind::Fill, page_, x, y, width, height, {}, font_, fill});
}

void RecordingSurface::dottedLine(int x1, int y, int x2) {
  // A line keeps its length as the width: from 100 to 250 it is recorded as 150.
  calls_.push_back({RecordedCall::Kind::Line, page_, x1, y, x2 - x1, 0, {}, font_});
}

bool RecordingSurface::newPage() {
  // With a limit of 2 the first call passes (1 < 2) and the second is refused, leaving two pages.
  // A refusal records nothing and keeps the page number.
  if (failAfter_ >= 0 && page_ + 1 >= failAfter_) return false;
  RecordedCall call;
  call.kind = RecordedCall::Kind::Page;
  call.page = page_;
  calls_.push_back(call);
  ++page_;
  return true;
}

std::vector<std::string> RecordingSurface::texts(int page) const {
  std::vector<std::string> out;
  for (const RecordedCall& c : calls_)
    if ((c.kind == RecordedCall::Kind::Text || c.kind == RecordedCall::Kind::Box) &&
        (page < 0 || c.page == page))
      out.push_back(c.text);
  return out;
}

}  // namespace orbilo::printing
