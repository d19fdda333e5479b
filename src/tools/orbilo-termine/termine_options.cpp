/*
 * Sorts the words after the program name into a CommandLine, or answers with a help request or a
 * refusal text. parseCommandLine() finds the command's row in the shapes() table and tests the
 * remaining words against it in one pass from left to right. Values are kept as plain text;
 * whether a date or a code makes sense is not checked here.
 */
#include "tools/orbilo-termine/termine_options.h"

namespace orbilo::termine {
namespace {

// One command's grammar. A "-" word found in neither set is refused, so a new option needs its
// entry here as well as in kHelpText.
struct CommandShape {
  const char* name;
  int minPositional;
  int maxPositional;
  std::set<std::string> valueOptions;
  std::set<std::string> flagOptions;
};

std::vector<CommandShape> shapes() {
  return {
      {"tag", 1, 2, {"--objekt", "--adressen"}, {"--alle-zeiten", "--tsv"}},
      {"alarme", 1, 1, {"--jetzt", "--ab"}, {"--pruefen", "--nachholen"}},
      {"drucken",
       1,
       1,
       {"--von", "--bis", "--objekt", "-o", "--adressen"},
       {"--alle", "--faltblatt", "--liste", "--notizen", "--geburtstage", "--alle-zeiten"}},
      {"export-ics", 1, 1, {"--von", "--bis", "--objekt", "-o"}, {}},
      {"import-ics", 2, 2, {"--objekt", "--von", "--bis"}, {"--ueberschreiben"}},
      {"export-vcf", 1, 1, {"-o"}, {}},
      {"export-adressen", 1, 1, {"--form", "-o"}, {"--windows-1252"}},
      {"sync", 1, 1, {"--url", "--benutzer", "--passwort-datei", "--kalender", "--vdir", "--objekt"}, {}},
  };
}

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  if (args.empty()) {
    result.refusal = "Befehl fehlt";
    return result;
  }
  // Looks at every word before the command is checked, so help is given even after an unknown
  // command.
  for (const std::string& a : args)
    if (a == "--hilfe" || a == "--help") {
      result.help = true;
      return result;
    }
  if (args[0] == "hilfe") {
    result.help = true;
    return result;
  }
  const std::vector<CommandShape> known = shapes();
  const CommandShape* shape = nullptr;
  for (const CommandShape& s : known)
    if (args[0] == s.name) shape = &s;
  if (!shape) {
    result.refusal = "unbekannter Befehl " + args[0];
    return result;
  }
  CommandLine line;
  line.command = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (shape->valueOptions.count(a)) {
      if (i + 1 >= args.size()) {
        result.refusal = a + " erwartet einen Wert";
        return result;
      }
      // Takes the next word whatever it looks like: "--objekt --tsv" stores "--tsv" as the value.
      // A repeated option keeps its last value.
      line.values[a] = args[++i];
    } else if (shape->flagOptions.count(a)) {
      line.flags.insert(a);
    } else if (a.size() > 1 && a[0] == '-') {
      result.refusal = "unbekannte Option " + a + " für " + line.command;
      return result;
    } else {
      line.positional.push_back(a);
    }
  }
  const int n = static_cast<int>(line.positional.size());
  // Only import-ics needs two arguments, so a count of one falls short only there.
  if (n < shape->minPositional) {
    result.refusal = line.command + (n == 0 ? ": DATEI fehlt" : ": DATEI.ics fehlt");
    return result;
  }
  if (n > shape->maxPositional) {
    result.refusal = line.command + ": zu viele Angaben (" + line.positional.back() + ")";
    return result;
  }
  result.line = std::move(line);
  return result;
}

}  // namespace orbilo::termine
