/*
 * Turns launcher command text into names with argument lists, and builds such text from them.
 * Parsing is one pass from left to right: parseLauncherCommands moves a Reader through the text,
 * and the first mismatch discards the whole block, including commands already read. The writing
 * side shares isSpecial with the reader, so each character that ends a bare argument also forces
 * quotes.
 */
#include "platform/qt/launcher_commands.h"

namespace orbilo::platform {
namespace {

bool isSpecial(QChar c) {
  return c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('[') ||
         c == QLatin1Char(']') || c == QLatin1Char('"');
}

// A cursor over the command text; every reader returns false on malformed
// input and leaves the position where it stopped.
class Reader {
 public:
  explicit Reader(const QString& text) : text_(text) {}

  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  bool take(QChar c) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool name(QString& out) {
    skipBlanks();
    const qsizetype start = pos_;
    while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == QLatin1Char('_'))) ++pos_;
    out = text_.mid(start, pos_ - start);
    return !out.isEmpty();
  }
  // Stops at a special character without judging it; the caller decides whether it fits. For "a(b"
  // this yields "a", and readArguments then fails at the "(". Only an unterminated quote fails
  // here.
  bool argument(QString& out) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == QLatin1Char('"')) return quoted(out);
    const qsizetype start = pos_;
    while (pos_ < text_.size() && !isSpecial(text_[pos_])) ++pos_;
    out = text_.mid(start, pos_ - start).trimmed();
    return true;
  }

 private:
  bool quoted(QString& out) {
    out.clear();
    ++pos_;  // opening quote
    while (pos_ < text_.size()) {
      const QChar c = text_[pos_++];
      if (c != QLatin1Char('"')) {
        out += c;
        continue;
      }
      // A doubled quote stands for one and does not end the argument: "a""b" between its outer
      // quotes reads as a"b.
      if (pos_ < text_.size() && text_[pos_] == QLatin1Char('"')) {
        out += c;
        ++pos_;
        continue;
      }
      return true;
    }
    return false;  // unterminated
  }
  void skipBlanks() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
  }

  const QString& text_;
  qsizetype pos_ = 0;
};

// Expects the "(" to be consumed already. "()" leaves the list empty, while "(,)" gives two empty
// arguments.
bool readArguments(Reader& r, QStringList& args) {
  if (r.take(QLatin1Char(')'))) return true;
  for (;;) {
    QString arg;
    if (!r.argument(arg)) return false;
    args.append(arg);
    if (r.take(QLatin1Char(')'))) return true;
    if (!r.take(QLatin1Char(','))) return false;
  }
}

}  // namespace

std::optional<std::vector<LauncherCommand>> parseLauncherCommands(const QString& text) {
  Reader r(text);
  std::vector<LauncherCommand> commands;
  while (!r.atEnd()) {
    LauncherCommand command;
    if (!r.take(QLatin1Char('[')) || !r.name(command.name)) return std::nullopt;
    // The parentheses may be missing altogether: "[Name]" is a command without arguments.
    if (r.take(QLatin1Char('('))) {
      if (!readArguments(r, command.args)) return std::nullopt;
    }
    if (!r.take(QLatin1Char(']'))) return std::nullopt;
    commands.push_back(std::move(command));
  }
  // Empty or blank text counts as malformed, so a returned list holds at least one command.
  if (commands.empty()) return std::nullopt;
  return commands;
}

QString quoteLauncherArgument(const QString& arg) {
  // Outer blanks need quotes because the reader trims bare arguments.
  bool needsQuotes = arg != arg.trimmed();
  for (QChar c : arg) needsQuotes = needsQuotes || isSpecial(c);
  if (!needsQuotes) return arg;
  QString quoted = arg;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString launcherCommand(const QString& name, const QStringList& args) {
  QStringList quoted;
  for (const QString& a : args) quoted.append(quoteLauncherArgument(a));
  // "()" means no argument at all; one empty argument must say so.
  if (args.size() == 1 && args[0].isEmpty()) quoted[0] = QStringLiteral("\"\"");
  return QLatin1Char('[') + name + QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QStringLiteral(")]");
}

}  // namespace orbilo::platform
