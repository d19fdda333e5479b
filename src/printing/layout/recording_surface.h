#pragma once
// A PrintSurface that keeps every call, for tests and the benchmark. Text
// sizes are computed from fixed metrics (each character is charWidth wide,
// a line is cellHeight high), so layouts come out the same on every machine.

#include <string>
#include <vector>

#include "printing/layout/print_surface.h"

namespace orbilo::printing {

struct RecordedCall {
  enum class Kind { Font, Text, Box, Fill, Line, Page } kind = Kind::Text;
  int page = 0;  // 0-based page the call was made on
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;
  PrintFont font = PrintFont::ListText;
  CellFill fill = CellFill::White;
  bool rightAligned = false;  // a box's text at the box's right edge
};

class RecordingSurface final : public PrintSurface {
 public:
  // listCellHeight / listCharWidth: the metrics of the list font.
  explicit RecordingSurface(int listCellHeight = 40, int listCharWidth = 20)
      : listHeight_(listCellHeight), listWidth_(listCharWidth) {}

  // Pages after which newPage() refuses (a cancelled or failed job); -1: never.
  void failAfterPages(int pages) { failAfter_ = pages; }

  void setFont(PrintFont font, int cellHeight, int charWidth) override;
  [[nodiscard]] TextSize measure(std::string_view utf8) override;
  [[nodiscard]] int lineHeight() override { return height_; }
  [[nodiscard]] int averageCharWidth() override { return width_; }
  void text(int x, int y, std::string_view utf8) override;
  void textInBox(int x, int y, int width, int height, std::string_view utf8) override;
  void textInBoxRight(int x, int y, int width, int height, std::string_view utf8) override;
  void fillCell(int x, int y, int width, int height, CellFill fill) override;
  void dottedLine(int x1, int y, int x2) override;
  [[nodiscard]] bool newPage() override;

  [[nodiscard]] const std::vector<RecordedCall>& calls() const { return calls_; }
  [[nodiscard]] int pages() const { return page_ + 1; }
  // The texts drawn (free or in boxes), in order, optionally on one page.
  [[nodiscard]] std::vector<std::string> texts(int page = -1) const;

 private:
  std::vector<RecordedCall> calls_;
  int page_ = 0;
  int failAfter_ = -1;
  int listHeight_;
  int listWidth_;
  int height_ = 0;
  int width_ = 0;
  PrintFont font_ = PrintFont::ListText;
};

}  // namespace orbilo::printing
