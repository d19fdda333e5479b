/*
 * Sorts the command line into one StartAction plus the text that goes with it, without touching
 * files or the display. The tests run from "--" over plain names to the known options, and what is
 * left is refused.
 */
#include "groupsetup/start_options.h"

namespace orbilo::groupsetup {

StartOptions parseStartOptions(const QStringList& args) {
  StartOptions o;
  // Tested first because "--" itself begins with "-" and would end as an unknown option.
  if (!args.isEmpty() && args.front() == QLatin1String("--")) {
    o.groupName = args.mid(1).join(QLatin1Char(' '));
    return o;
  }
  // Only the first argument decides: "Termine --hilfe" is a group name as a whole.
  if (args.isEmpty() || !args.front().startsWith(QLatin1Char('-'))) {
    o.groupName = args.join(QLatin1Char(' '));
    return o;
  }
  const QString& option = args.front();
  if (option == QLatin1String("--hilfe") || option == QLatin1String("--help")) {
    o.action = args.size() == 1 ? StartAction::Help : StartAction::Refuse;
    if (args.size() > 1) o.refusal = QStringLiteral("%1 erwartet keine weiteren Angaben").arg(option);
    return o;
  }
  if (option == QLatin1String("--entfernen")) {
    // The size includes the option itself, so 2 means one directory. An unquoted path with a blank
    // arrives as two arguments and is refused, not cut short.
    if (args.size() > 2) {
      o.action = StartAction::Refuse;
      o.refusal = QStringLiteral("--entfernen erwartet höchstens ein VERZEICHNIS");
      return o;
    }
    o.action = StartAction::Remove;
    if (args.size() == 2) o.directory = args[1];
    return o;
  }
  o.action = StartAction::Refuse;
  o.refusal = QStringLiteral("unbekannte Option %1").arg(option);
  return o;
}

QString startHelp(const QString& program) {
  return QStringLiteral(
             "Aufruf: %1 GRUPPENNAME\n"
             "        %1 -- GRUPPENNAME   (für einen Namen, der mit - beginnt)\n"
             "        %1 --entfernen [VERZEICHNIS]\n"
             "        %1 --hilfe\n"
             "Ohne Option legt %1 die Programmgruppe GRUPPENNAME mit dem Planer, den\n"
             "Informationsblättern, dem Adressbuch und der Demo-Datei an und meldet\n"
             "Termindateien (.dt) beim Dateimanager an.\n"
             "--entfernen nimmt wieder weg, was %1 in VERZEICHNIS (ohne Angabe: im\n"
             "eigenen Verzeichnis) angelegt hat, wie es die Liste installation.lst nennt.\n")
      .arg(program);
}

}  // namespace orbilo::groupsetup
