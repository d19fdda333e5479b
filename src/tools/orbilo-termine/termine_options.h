/*
 * Carries a parsed command line from parseCommandLine() to the code that runs the command. The
 * caller looks into ParseResult first and reads the CommandLine only when `line` is set; from
 * there on, options are asked for by their full spelling, dashes included. The parser fills
 * `values` and `flags` from separate sets, and kHelpText describes the same commands to the user
 * in German.
 */
#pragma once
// The command line of orbilo-termine: a command, its positional arguments
// and its options. Options with a value take it as the next word; an option
// a command does not know, a missing value or a missing argument is refused
// (exit 2) before any file is opened.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orbilo::termine {

// Holds text only, already checked against the command's known options and argument count, but not
// for whether the values mean anything.
struct CommandLine {
  std::string command;
  // Without the command itself: for "tag demo 24.12.2024" this holds "demo" and "24.12.2024". The
  // parser guarantees at least one entry, and two for import-ics.
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // "--objekt" -> "851"
  std::set<std::string> flags;                // "--tsv"

  // Knows flags only: has("--objekt") is false even when --objekt was given, because its text is
  // kept in `values`.
  [[nodiscard]] bool has(const std::string& flag) const { return flags.count(flag) > 0; }
  // Returns a copy, and keeps "not given" (nullopt) apart from "given as an empty word" (an empty
  // string), so test the optional and not the text.
  [[nodiscard]] std::optional<std::string> value(const std::string& option) const {
    const auto it = values.find(option);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

// Exactly one outcome is set: `help`, a `refusal`, or `line`. With help both `line` and `refusal`
// stay empty, so test `help` before treating an empty `line` as an error.
struct ParseResult {
  std::optional<CommandLine> line;
  std::string refusal;  // German, when line is empty
  bool help = false;    // --hilfe / --help / hilfe
};

// `args` starts with the command, without the program name. Empty `args` give a refusal, not the
// help.
[[nodiscard]] ParseResult parseCommandLine(const std::vector<std::string>& args);

// One string, joined by the compiler from the adjacent literals, so each line has to bring its own
// "\n". It is written by hand and not derived from the parser's table: a changed option or
// argument count has to be changed in both places.
inline constexpr const char* kHelpText =
    "Aufruf: orbilo-termine BEFEHL DATEI [OPTIONEN]\n"
    "  tag DATEI [DATUM] [--objekt CODE|NAME] [--alle-zeiten] [--adressen BASIS] [--tsv]\n"
    "        die Zeilen des Tages, wie sie der Tagesplaner zeigt (ohne DATUM: heute);\n"
    "        ohne --objekt alle fünf Objekte; --tsv (nur mit einem Objekt): Zeile,\n"
    "        Tab, Art der Zeile, Tab, Text\n"
    "  alarme DATEI [--jetzt \"TT.MM.JJJJ HH.MM\"] [--pruefen | --nachholen [--ab JJJJMMTT]]\n"
    "        die Zeilen, die die Alarmliste jetzt zeigt; --pruefen gibt 1 oder 0 aus;\n"
    "        --nachholen die verpassten Alarme seit dem letzten Programmende\n"
    "  drucken DATEI --von DATUM --bis DATUM [--objekt CODE|NAME | --alle]\n"
    "          [--faltblatt | --liste [--notizen] [--geburtstage]] [--alle-zeiten] -o DATEI.pdf\n"
    "        dieselben Seiten wie \"Drucken\" im Planer, als PDF-Datei\n"
    "  export-ics DATEI [--von DATUM] [--bis DATUM] [--objekt CODE|NAME] [-o DATEI.ics]\n"
    "        die Termine als iCalendar (ohne -o auf die Standardausgabe); ohne --von\n"
    "        und --bis alle, ohne --objekt die aller fünf Objekte\n"
    "  import-ics DATEI DATEI.ics [--objekt CODE|NAME] [--ueberschreiben] [--von DATUM] [--bis DATUM]\n"
    "        die Termine einer iCalendar-Datei in die Termindatei: in die Zeitabschnitte\n"
    "        gerundet, ganztägige als Thema, wöchentliche Wiederholungen als feste Termine,\n"
    "        andere als einzelne Termine (ohne Ende: ein Jahr, oder bis --bis); ohne\n"
    "        --objekt nach CATEGORIES, sonst Objekt 851; belegte Zeitabschnitte bleiben,\n"
    "        außer mit --ueberschreiben. Alles oder nichts: ein Fehler beim Schreiben\n"
    "        lässt die Datei, wie sie war. Nicht, während der Planer die Datei geöffnet hat.\n"
    "  export-vcf ADRESSDATEI [-o DATEI.vcf]\n"
    "        alle Adressen als vCard (ohne -o auf die Standardausgabe)\n"
    "  export-adressen ADRESSDATEI [--form word|csv|eigen] [--windows-1252] -o DATEI\n"
    "        die Adressen für einen Serienbrief, wie sie \"Adressen Steuerdatei\" im Planer\n"
    "        schreibt: word (Spaltenzeile, \";\"), csv (Kopfzeile, \",\") oder eigen (die dort\n"
    "        zuletzt gespeicherten Felder und Trennzeichen); ohne --form die gespeicherte\n"
    "        Form; UTF-8, außer mit --windows-1252 oder wenn dort Windows-1252 gewählt ist\n"
    "  sync DATEI --url URL --benutzer NAME --passwort-datei DATEI [--kalender NAME]\n"
    "       [--vdir ORDNER] [--objekt CODE|NAME]\n"
    "        gleicht die Termindatei in beide Richtungen mit einem CalDAV-Kalender ab (über\n"
    "        vdirsyncer und einen Ordner mit einer .ics-Datei je Termin); --url ist der Kalender\n"
    "        oder, mit --kalender, die Adresse des Servers (ein fehlender Kalender wird\n"
    "        angelegt); die Passwortdatei darf nur Ihnen lesbar sein; mit --objekt nur dieses\n"
    "        Objekt (ohne CATEGORIES). Bei Änderungen auf beiden Seiten gilt die spätere, die\n"
    "        andere Fassung wird aufbewahrt. Nicht, während der Planer die Datei geöffnet hat.\n"
    "DATEI ist die Termindatei mit oder ohne \".dt\". Außer import-ics und sync ändert keiner der\n"
    "Befehle eine Datei (export-ics hält nur die dauerhaften UIDs in DATEI.uid fest); sie lesen\n"
    "auch, während der Planer die Datei geöffnet hat. -o ersetzt nur eine gewöhnliche Datei, nie\n"
    "eine der gelesenen Dateien (.dt, .nx0 bis .nx9).\n"
    "Rückgabewert: 0 Erfolg, 1 nichts gefunden (import-ics: nichts übernommen) oder Datum ungültig\n"
    "(sync: abgeglichen, aber mit Konflikten oder übersprungenen Terminen), 2 falscher Aufruf oder\n"
    "Datei (sync: Fehler, nichts geändert).\n";

}  // namespace orbilo::termine
