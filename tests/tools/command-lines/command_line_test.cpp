// Every program of ours answers --help and --hilfe and refuses an option it
// does not know (German message, exit 2) before it does anything: the
// working directory stays empty, whatever else the arguments name.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QString>
#include <iostream>
#include <string>

#include "tests/support/sandbox.h"

namespace orbilo {
namespace {

struct Program {
  const char* name;
  const char* path;         // empty: not built here
  QStringList withUnknown;  // an unknown option after otherwise valid arguments
};

// clang-format off
const Program kPrograms[] = {
    {"orbilo-termine",  ORBILO_PROGRAM_ORBILO_TERMINE,  {"tag", "neu.dt", "--frei"}},
    {"orbilo-store",    ORBILO_PROGRAM_ORBILO_STORE,    {"create", "neu", "--size", "10", "--key", "0:4", "--frei"}},
    {"orbilo-kalender", ORBILO_PROGRAM_ORBILO_KALENDER, {"2026", "--frei"}},
    {"orbilo-demo",     ORBILO_PROGRAM_ORBILO_DEMO,     {"neu", "--frei"}},
    {"plannerbench",    ORBILO_PROGRAM_PLANNERBENCH,    {"--dir", "neu", "--frei"}},
    {"alarmbench",      ORBILO_PROGRAM_ALARMBENCH,      {"--dir", "neu", "--frei"}},
    {"viewsbench",      ORBILO_PROGRAM_VIEWSBENCH,      {"--dir", "neu", "--frei"}},
    {"icsbench",        ORBILO_PROGRAM_ICSBENCH,        {"neu", "--frei"}},
    {"printbench",      ORBILO_PROGRAM_PRINTBENCH,      {"neu", "--frei"}},
    {"storebench",      ORBILO_PROGRAM_STOREBENCH,      {"--dir", "neu", "--frei"}},
};
// clang-format on

struct Ran {
  int code = -1;
  QString out, err;
};

// Runs the program to its end, waiting at most 60 seconds, and gathers both output streams. A
// program that crashed yields -1, which none of the cases expects.
Ran run(const QString& program, const QStringList& args, const QString& dir) {
  QProcess p;
  // Relative names such as "neu" resolve against this directory, so anything a program made under
  // them shows up in the caller's check for an empty directory.
  p.setWorkingDirectory(dir);
  p.start(program, args);
  p.waitForFinished(60000);
  if (p.state() != QProcess::NotRunning) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(CommandLines, EveryProgramAnswersHelpAndRefusesUnknownOptionsBeforeDoingAnything) {
  // The error text is searched without its first letter, so "nbekannt" is found in "Unbekannt" as
  // well as in "unbekannt".
  const struct {
    QStringList args;  // empty: the program's own withUnknown
    int code;
    const char* out;  // part of standard output
    const char* err;  // part of standard error
  } cases[] = {
      {{"--help"}, 0, "Aufruf", ""},
      {{"--hilfe"}, 0, "Aufruf", ""},
      {{"--unbekannt"}, 2, "", "nbekannt"},
      {{}, 2, "", ""},
  };
  // The checks in these loops are EXPECTs, so one failing program does not keep the others from
  // being run.
  for (const Program& program : kPrograms) {
    if (std::string(program.path).empty()) {
      std::cout << program.name << ": nicht gebaut (Google Benchmark fehlt), nicht geprüft\n";
      continue;
    }
    for (const auto& c : cases) {
      // Each case gets its own directory; leftovers of one run would otherwise be blamed on the
      // next.
      const QString dir = QString::fromStdString(orbilo::testing::freshDirectory(program.name).string());
      // With the program's own arguments the unknown option comes last: orbilo-store sees a
      // complete create of "neu" before --frei, so a program acting while it still parses would
      // leave files behind.
      const QStringList args = c.args.isEmpty() ? program.withUnknown : c.args;
      const std::string label = std::string(program.name) + " " + args.join(' ').toStdString();
      const Ran r = run(QString::fromUtf8(program.path), args, dir);
      EXPECT_EQ(r.code, c.code) << label << "\n" << r.err.toStdString();
      EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.out))) << label << "\n" << r.out.toStdString();
      EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << label << "\n" << r.err.toStdString();
      // Exit code 2 alone is not enough: the message must also contain the dashes of an option.
      if (c.code == 2) {
        EXPECT_TRUE(r.err.contains(QStringLiteral("--"))) << label << ": names the option\n"
                                                          << r.err.toStdString();
      }
      // Hidden entries are listed too, so a dot file left behind also fails the case.
      EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
          << label << ": made something";
    }
  }
}

}  // namespace
}  // namespace orbilo
