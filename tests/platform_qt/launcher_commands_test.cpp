/*
 * Tests a bracketed command syntax, [Name(arg,arg)], in both directions. A table of texts drives
 * parseLauncherCommands, with refused input next to accepted input. launcherCommand is compared
 * with literal text for ordinary names, and its output is parsed again for names that contain the
 * syntax's own characters.
 */
#include "launcher_commands.h"

#include <gtest/gtest.h>

namespace orbilo::platform {
namespace {

// One table row: when ok is false the whole text must be refused and commands is not looked at;
// otherwise it lists the names and arguments in order.
struct ParseCase {
  const char* text;
  bool ok;
  std::vector<std::pair<const char*, QStringList>> commands;
};

class ParseLauncherCommands : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLauncherCommands, GivesCommandsAndArguments) {
  const ParseCase& c = GetParam();
  const auto parsed = parseLauncherCommands(QString::fromUtf8(c.text));
  // Fatal on mismatch, because the lines below dereference parsed.
  ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
  if (!c.ok) return;
  ASSERT_EQ(parsed->size(), c.commands.size()) << c.text;
  for (std::size_t i = 0; i < c.commands.size(); ++i) {
    EXPECT_EQ((*parsed)[i].name, QString::fromUtf8(c.commands[i].first)) << c.text;
    EXPECT_EQ((*parsed)[i].args, c.commands[i].second) << c.text;
  }
}

// Blanks around bare arguments are dropped, so "B( y , z )" gives y and z, while the quoted "
// lead" keeps its blank. Two commas in a row give an empty argument. Inside quotes, commas,
// parentheses and brackets are plain text and a doubled quote stands for one. A fault anywhere
// refuses the whole text, as with "[AddItem(x)]junk".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLauncherCommands,
    ::testing::Values(ParseCase{"[CreateGroup(Orbilo,Orbil)]", true, {{"CreateGroup", {"Orbilo", "Orbil"}}}},
                      ParseCase{"[AddItem(/o/demo.dt,D E M O,,1)]",
                                true,
                                {{"AddItem", {"/o/demo.dt", "D E M O", "", "1"}}}},
                      ParseCase{" [A(x)] [B( y , z )]", true, {{"A", {"x"}}, {"B", {"y", "z"}}}},
                      ParseCase{"[ShowGroup]", true, {{"ShowGroup", {}}}},
                      ParseCase{"[AddItem(\"/a,b/c(1).dt\",\"Say \"\"hi\"\"]\")]",
                                true,
                                {{"AddItem", {"/a,b/c(1).dt", "Say \"hi\"]"}}}},
                      ParseCase{"[AddItem(\" lead\")]", true, {{"AddItem", {" lead"}}}},
                      ParseCase{"", false, {}}, ParseCase{"AddItem(x)", false, {}},
                      ParseCase{"[AddItem(x]", false, {}}, ParseCase{"[AddItem(x,y)", false, {}},
                      ParseCase{"[AddItem(\"x)]", false, {}}, ParseCase{"[AddItem(a(b))]", false, {}},
                      ParseCase{"[AddItem(x)]junk", false, {}}));

TEST(QuoteLauncherArgument, OrdinaryNamesStayAsTheyAre) {
  EXPECT_EQ(
      launcherCommand(QStringLiteral("CreateGroup"), {QStringLiteral("Orbilo"), QStringLiteral("Orbil")}),
      QStringLiteral("[CreateGroup(Orbilo,Orbil)]"));
  // Inner blanks need no quotes, and the empty third argument leaves two adjacent commas.
  EXPECT_EQ(launcherCommand(
                QStringLiteral("AddItem"),
                {QStringLiteral("/opt/orbilo/demo.dt"), QStringLiteral("D E M O"), {}, QStringLiteral("1")}),
            QStringLiteral("[AddItem(/opt/orbilo/demo.dt,D E M O,,1)]"));
}

TEST(QuoteLauncherArgument, HostileNamesRoundTripAsOneArgument) {
  // Unquoted, the second name would end its command and begin another, and "  blanks  " would lose
  // its outer blanks.
  const QStringList hostile = {QStringLiteral("a,b"),        QStringLiteral("x)]\n[CreateGroup(evil"),
                               QStringLiteral("\"quoted\""), QStringLiteral("(paren"),
                               QStringLiteral("[bracket]"),  QStringLiteral("  blanks  "),
                               QStringLiteral("\"\""),       QStringLiteral("ümlaut €")};
  for (const QString& name : hostile) {
    const QString command = launcherCommand(QStringLiteral("AddItem"), {name, QStringLiteral("Titel")});
    const auto parsed = parseLauncherCommands(command);
    ASSERT_TRUE(parsed.has_value()) << command.toStdString();
    ASSERT_EQ(parsed->size(), 1u) << command.toStdString();
    EXPECT_EQ((*parsed)[0].name, QStringLiteral("AddItem"));
    // Comparing both arguments shows that the name neither spilled into the title nor swallowed
    // it.
    EXPECT_EQ((*parsed)[0].args, (QStringList{name, QStringLiteral("Titel")})) << command.toStdString();
  }
}

}  // namespace
}  // namespace orbilo::platform
