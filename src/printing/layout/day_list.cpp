/*
 * Writes the days of a request as running text, one line at a time, from a single vertical
 * position that the header sets and nextLine advances. Each day starts with its header, then its
 * rows are read from the source and written through line(), which breaks the page when needed. A
 * page end that fails sets a stop flag, which the loops over rows and objects test, and the result
 * then says stopped. The surface must already be on its first page, since new pages are begun only
 * between days and on overflow.
 */
#include "printing/layout/day_list.h"

#include <string>
#include <vector>

#include "calendar/date_tables.h"
#include "printing/layout/note_lines.h"
#include "printing/layout/row_line.h"
#include "records/appointments/record_keys.h"

namespace orbilo::printing {
namespace {

using appointments::kAllObjects;
using appointments::kFirstObject;
using appointments::kLastObject;

constexpr int kMargin = 20;
constexpr int kTop = 10;

class ListWriter {
 public:
  ListWriter(PrintSurface& s, PrintSource& source, int W, int H, const PrintRequest& r)
      : s_(s), source_(source), W_(W), H_(H), r_(r) {}

  ListResult run() {
    s_.setFont(PrintFont::ListText, 0, 0);
    L_ = s_.lineHeight();
    // The line length handed to noteLines, in characters of average width over half the page: W
    // 4000 and width 50 give 40. The floor of 1 prevents a division by zero. The list font must be
    // set before either measure is taken.
    C_ = (W_ / 2) / std::max(1, s_.averageCharWidth());
    const std::string name = r_.object == kAllObjects ? std::string("Alle") : source_.objectName(r_.object);
    if (r_.object == kAllObjects)
      for (int o = kFirstObject; o <= kLastObject; ++o) names_.push_back(source_.objectName(o));
    auto day = printDay(r_.from, r_.weekRule);
    const auto last = printDay(r_.to, r_.weekRule);
    name_ = name;
    // The loop ends after the last day or when followingDay has none. If either end of the range
    // gives no day, or the range runs backwards, nothing is drawn and the result is still 1 page.
    for (bool firstPage = true; day && last && day->number <= last->number; firstPage = false) {
      if (!firstPage && !pageBreak()) return {pages_, true};
      drawDay(*day);
      if (stopped_) return {pages_, true};
      day = followingDay(*day, r_.weekRule);
    }
    return {pages_, false};
  }

 private:
  bool pageBreak() {
    if (!s_.newPage()) {
      stopped_ = true;
      return false;
    }
    ++pages_;
    return true;
  }

  // Moves to the next line, on a new page when it would not fit; the new
  // page begins with the day's header again. A page too low for any line
  // below the header keeps its lines.
  bool nextLine() {
    // y_ is the line last written, so the next one needs the space from y_ + L_ to y_ + 2 * L_.
    // With H 1000 and L 40, a line after 920 still fits at 960, and the one after that opens a new
    // page.
    if (y_ + 2 * L_ > H_ && y_ > bodyTop_) {
      if (!pageBreak()) return false;
      drawHeader(*day_, true);
    }
    y_ += L_;
    return true;
  }

  void line(const std::string& text) {
    if (nextLine()) s_.text(kMargin, y_, text);
  }

  void drawHeader(const PrintDay& d, bool continued) {
    const int top = kTop;
    s_.text(kMargin, top + L_, name_);
    s_.dottedLine(kMargin, top + 2 * L_, W_ / 2);
    s_.text(kMargin, top + 4 * L_,
            std::string(calendar::weekdayNames[static_cast<std::size_t>(d.weekday)]) + "     " +
                std::to_string(d.dayOfYear) + ". Tag / " + std::to_string(d.week) + ". Woche");
    s_.dottedLine(kMargin, top + 5 * L_, W_ / 2);
    s_.text(kMargin, top + 7 * L_,
            std::to_string(d.day) + ". " +
                std::string(calendar::monthNames[static_cast<std::size_t>(d.month - 1)]) + "  " +
                std::to_string(d.year) + (continued ? "  (Fortsetzung)" : ""));
    s_.dottedLine(kMargin, top + 8 * L_, W_ / 2);
    // Rows start by advancing from here: with L 40 this is 410 and the first line lands at 450.
    // bodyTop_ keeps the same value, so nextLine can tell a page that has no lines yet.
    y_ = top + 10 * L_;
    bodyTop_ = y_;
  }

  void drawBirthdays(const PrintDay& d) {
    const std::vector<std::string> born = source_.birthdays(d.year, d.month, d.day);
    for (const std::string& n : born) line("Geburtstag " + n);
    if (!born.empty()) (void)nextLine();  // an empty line after them; a failed page end stops the next line
  }

  void drawNote(const PrintDay& d, int object, int row) {
    // The stop flag is tested because the row's own line, written just before, may have failed at
    // a page end.
    if (!r_.notes || stopped_) return;
    const auto note = source_.note(d.sort, object, row);
    if (!note || note->empty()) return;
    for (const std::string& l : noteLines(*note, C_)) line(l);
  }

  // One object's line of a row (and its note).
  void drawRow(const PrintDay& d, int object, int row, const std::string& prefix, bool withAllFixed) {
    const std::string& label = source_.labels()[static_cast<std::size_t>(row)];
    // The fixed appointment shared by all objects joins the row only when a single object is
    // printed. With all objects it would repeat on every object's line, so drawDay writes it once
    // after them.
    RowContent c{source_.appointment(d.sort, object, row), source_.fixed(d.text, object, row),
                 withAllFixed ? source_.fixed(d.text, kAllObjects, row) : std::nullopt};
    const bool hasNote = r_.notes && source_.note(d.sort, object, row).has_value();
    if (!r_.allTimes && c.empty() && !hasNote) return;
    line(prefix + rowLine(label, c));
    drawNote(d, object, row);
  }

  void drawDay(const PrintDay& d) {
    // Kept for nextLine, which repeats this header on a continuation page. It points at run()'s
    // current day and holds only while that day is being drawn.
    day_ = &d;
    drawHeader(d, false);
    for (std::size_t i = 0; i < r_.rows.size() && !stopped_; ++i) {
      const int row = r_.rows[i];
      // Birthdays hang on the first requested row, whatever its number, so a request without rows
      // prints none.
      if (i == 0 && r_.birthdays) drawBirthdays(d);
      if (row == 1 && !nextLine()) return;
      if (r_.object != kAllObjects) {
        drawRow(d, r_.object, row, {}, true);
        continue;
      }
      for (int o = kFirstObject; o <= kLastObject && !stopped_; ++o) {
        // names_ is filled only for a request for all objects and starts at kFirstObject, hence
        // the offset. An object without a name is shown by its code.
        const std::string& n = names_[static_cast<std::size_t>(o - kFirstObject)];
        drawRow(d, o, row, (n.empty() ? appointments::objectCodeText(o) : n) + ": ", false);
      }
      const auto all = source_.fixed(d.text, kAllObjects, row);
      if (all)
        line("Alle: " + rowLine(source_.labels()[static_cast<std::size_t>(row)], RowContent{{}, {}, all}));
    }
  }

  PrintSurface& s_;
  PrintSource& source_;
  int W_, H_;
  const PrintRequest& r_;
  int L_ = 0;
  int C_ = 0;
  int y_ = 0;
  int bodyTop_ = 0;
  const PrintDay* day_ = nullptr;  // the day being drawn
  std::string name_;
  // Starts at 1 for the page the surface is already on; pageBreak adds one only after newPage
  // succeeded.
  int pages_ = 1;
  bool stopped_ = false;
  std::vector<std::string> names_;
};

}  // namespace

ListResult drawList(PrintSurface& surface, PrintSource& source, int W, int H, const PrintRequest& request) {
  return ListWriter(surface, source, W, H, request).run();
}

}  // namespace orbilo::printing
