/*
 * Cuts an iCalendar text into its components, one per call of next(), without parsing their
 * properties. Each line updates a stack of open components; a component directly inside a
 * VCALENDAR, or standing outside one, is gathered line by line and returned when its own END
 * arrives. The first fault in the nesting, a NUL byte or a read error stores a German message and
 * ends the reading for good. Pieces before the fault have been handed out by then, so a caller
 * must read to the end and check problem() before relying on them.
 */
#include "appointments/ical/ics_split.h"

#include <algorithm>
#include <array>

namespace orbilo::appointments::ical {
namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Only `s` is folded to upper case, so `prefix` must be given in capitals.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && upper(s.substr(0, prefix.size())) == prefix;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Components that stand on a calendar's top level only: one of them
// inside another means the other's END is missing.
bool topLevelOnly(const std::string& name) {
  static constexpr std::array<std::string_view, 6> kNames{"VCALENDAR", "VEVENT",    "VTODO",
                                                          "VJOURNAL",  "VFREEBUSY", "VTIMEZONE"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::string kindName(const std::string& name) {
  if (name == "VEVENT") return "das Ereignis";
  if (name == "VTODO") return "die Aufgabe";
  if (name == "VJOURNAL") return "der Journaleintrag";
  if (name == "VTIMEZONE") return "die Zeitzone";
  if (name == "VALARM") return "der Alarm";
  if (name == "VCALENDAR") return "der Kalender";
  return "die Komponente " + name;
}

// The UID of a component's text, without its line end; folded lines are
// joined. Printable ASCII only, so a hostile UID cannot reach a terminal.
std::string uidOf(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    // At 0 stands the component's own BEGIN, which is passed over.
    if (at > 0 && startsWithNoCase(text.substr(at), "BEGIN:")) break;  // a UID further on is another's
    if (startsWithNoCase(text.substr(at), "UID:")) {
      std::string uid;
      std::size_t from = at + 4;
      for (;;) {
        const std::size_t lineEnd = std::min(text.find('\n', from), text.size());
        for (std::size_t i = from; i < lineEnd; ++i) {
          const auto c = static_cast<unsigned char>(text[i]);
          // Counted by byte: a two-byte UTF-8 letter becomes two question marks.
          if (c != '\r') uid += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
        }
        // A line that starts with a space or tab continues the UID; the newline and that one
        // character are skipped.
        if (lineEnd + 1 < text.size() && (text[lineEnd + 1] == ' ' || text[lineEnd + 1] == '\t'))
          from = lineEnd + 2;
        else
          break;
      }
      if (uid.size() > 80) uid = uid.substr(0, 80) + "\u2026";
      return uid;
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string componentPlace(const std::string& name, int line, std::string_view text) {
  std::string out = kindName(name) + " ab Zeile " + std::to_string(line);
  const std::string uid = uidOf(text);
  if (!uid.empty()) out += " (UID " + uid + ")";
  return out;
}

namespace {

// A read-only stream buffer over a text the caller keeps.
class ViewBuffer final : public std::streambuf {
 public:
  // The whole text is the read area, so the stream reports its end once these bytes are used up.
  explicit ViewBuffer(std::string_view text) {
    char* begin = const_cast<char*>(text.data());  // only ever read
    setg(begin, begin, begin + text.size());
  }
};

}  // namespace

IcsSplitter::IcsSplitter(std::istream& in) : in_(in) {}

// Members are initialised in the order the class declares them, so view_, ownStream_ and in_ must
// be declared in that order.
IcsSplitter::IcsSplitter(std::string_view text)
    : view_(std::make_unique<ViewBuffer>(text)),
      ownStream_(std::make_unique<std::istream>(view_.get())),
      in_(*ownStream_) {}

IcsSplitter::~IcsSplitter() = default;

bool IcsSplitter::nextLine() {
  if (ended_ || !std::getline(in_, line_)) return false;
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  ++lineNumber_;
  return true;
}

std::string IcsSplitter::where(const Open& open) const {
  // The offset is npos for a component whose text is not gathered, such as a VCALENDAR; the
  // message then carries no UID.
  const std::string_view text =
      open.offset == std::string::npos ? std::string_view() : std::string_view(piece_).substr(open.offset);
  return componentPlace(open.name, open.line, text);
}

void IcsSplitter::fail(std::string text) {
  problem_ = std::move(text);
  ended_ = true;
}

std::optional<IcsPiece> IcsSplitter::next() {
  if (!collecting_) piece_.clear();
  while (problem_.empty() && nextLine()) {
    const std::string_view line = line_;
    if (line.find('\0') != std::string_view::npos) {
      std::string text = "Zeile " + std::to_string(lineNumber_) + " enthält ein Nullbyte";
      if (!open_.empty() && open_.back().name != "VCALENDAR") text += "; betroffen: " + where(open_.back());
      fail(text + ". Die Datei ist beschädigt.");
      break;
    }
    // A folded line starts with a space or tab, so an END:VEVENT at the start of a continued
    // description does not match.
    const bool begin = startsWithNoCase(line, "BEGIN:");
    const bool end = !begin && startsWithNoCase(line, "END:");
    // The stack depth at which a new component becomes a piece: 1 inside a calendar, 0 outside.
    const std::size_t top = open_.empty() || open_.front().name != "VCALENDAR" ? 0 : 1;
    if (!begin && !end) {
      if (collecting_) (piece_ += line) += '\n';
      continue;
    }
    const std::string name = upper(trimmed(line.substr(begin ? 6 : 4)));
    const std::string at = "Zeile " + std::to_string(lineNumber_) + ": ";
    if (begin) {
      // A VEVENT inside an open VEVENT fails (depth 2 over top 1), a VALARM there does not. A
      // VCALENDAR directly inside another has depth 1, not above top, and needs the second test.
      if ((open_.size() > top && topLevelOnly(name)) || (name == "VCALENDAR" && !open_.empty())) {
        fail(at + "BEGIN:" + name + ", bevor " + where(open_.back()) + " mit END:" + open_.back().name +
             " geendet hat; die Datei ist beschädigt.");
        break;
      }
      if (name == "VCALENDAR") sawCalendar_ = true;
      if (name != "VCALENDAR" && open_.size() == top) {
        collecting_ = true;
        piece_.clear();
      }
      // The offset is taken before the BEGIN line is added, so it points at that line.
      open_.push_back({name, lineNumber_, collecting_ ? piece_.size() : std::string::npos});
      if (collecting_) (piece_ += line) += '\n';
      continue;
    }
    if (open_.empty() || open_.back().name != name) {
      const bool opened =
          std::any_of(open_.begin(), open_.end(), [&](const Open& o) { return o.name == name; });
      fail(opened ? at + "END:" + name + ", bevor " + where(open_.back()) + " mit END:" + open_.back().name +
                        " geendet hat; die Datei ist beschädigt."
                  : at + "END:" + name + " ohne BEGIN:" + name + "; die Datei ist beschädigt.");
      break;
    }
    if (collecting_) (piece_ += line) += '\n';
    const Open closed = open_.back();
    open_.pop_back();
    const bool inCalendar = !open_.empty() && open_.front().name == "VCALENDAR";
    // Ending a VALARM within a calendar's VEVENT leaves depth 2 and gathering goes on; ending the
    // VEVENT leaves 1 and completes the piece.
    if (collecting_ && open_.size() == (inCalendar ? 1u : 0u)) {
      collecting_ = false;
      return IcsPiece{closed.name, piece_, closed.line, inCalendar};
    }
  }
  if (problem_.empty() && !open_.empty()) {
    const Open& last = open_.back();
    fail("Die Datei ist unvollständig: " + where(last) + " endet nicht (END:" + last.name + " fehlt).");
  }
  // A normal end of file does not set badbit, so this tells a failed read from a finished one.
  if (problem_.empty() && in_.bad()) fail("Die Datei lässt sich nicht bis zum Ende lesen.");
  return std::nullopt;
}

}  // namespace orbilo::appointments::ical
