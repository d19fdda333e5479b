#pragma once
// Cuts an iCalendar text into its components (VTIMEZONE, VEVENT, VTODO,
// ...), so that libical parses one of them at a time and no whole calendar
// is ever held as a libical tree. The cut checks the frame of the file:
// every BEGIN has its END, in order, and no NUL byte stands anywhere (libical
// reads its input as a C string and would end the text there). A fault
// ends the cut with a German text that says what is wrong and where.

#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo::appointments::ical {

struct IcsPiece {
  std::string name;        // "VEVENT", upper case
  std::string_view text;   // from its BEGIN line through its END line, LF lines; valid until the next cut
  int line = 0;            // the line of its BEGIN, from 1
  bool inCalendar = true;  // false: it stands outside every VCALENDAR
};

class IcsSplitter {
 public:
  // Reads `in` line by line: only the component being cut is held.
  explicit IcsSplitter(std::istream& in);
  explicit IcsSplitter(std::string_view text);
  ~IcsSplitter();
  IcsSplitter(const IcsSplitter&) = delete;
  IcsSplitter& operator=(const IcsSplitter&) = delete;

  // The next component of the top level of a calendar (or outside one);
  // nothing at the end of the text or at a fault.
  [[nodiscard]] std::optional<IcsPiece> next();
  // The fault that ended the cut; empty when the text ended well.
  [[nodiscard]] const std::string& problem() const { return problem_; }
  [[nodiscard]] bool sawCalendar() const { return sawCalendar_; }

 private:
  struct Open {
    std::string name;
    int line = 0;
    std::size_t offset = std::string::npos;  // where its BEGIN stands in piece_; npos outside it
  };

  [[nodiscard]] bool nextLine();
  [[nodiscard]] std::string where(const Open& open) const;
  void fail(std::string text);

  std::unique_ptr<std::streambuf> view_;  // the text's own buffer, for the view constructor
  std::unique_ptr<std::istream> ownStream_;
  std::istream& in_;
  std::string line_;   // the physical line without its end
  std::string piece_;  // the component being cut, LF lines
  bool collecting_ = false;
  int lineNumber_ = 0;
  std::vector<Open> open_;
  bool sawCalendar_ = false;
  bool ended_ = false;
  std::string problem_;
};

// "das Ereignis ab Zeile 12 (UID abc@example.com)": a component as the
// messages name it; `text` is the component's text so far, for its UID.
[[nodiscard]] std::string componentPlace(const std::string& name, int line, std::string_view text);

}  // namespace orbilo::appointments::ical
