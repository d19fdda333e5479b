/*
 * Checks parseLauncherCommands and launcherCommand against each other. A table fixes the syntax
 * with hand-written texts, and the later tests rely on the two being inverse: arguments that are
 * quoted and parsed come back unchanged. Random input with fixed seeds widens this to combinations
 * nobody would write down.
 */
#include "platform/qt/launcher_commands.h"

#include <gtest/gtest.h>

#include <random>

namespace orbilo::platform {
namespace {

// `commands` is compared only if `ok` is true; rejected texts leave it empty.
struct ParseCase {
  const char* text;
  bool ok;
  std::vector<std::pair<const char*, QStringList>> commands;
};

class ParseLauncherCommands : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLauncherCommands, GivesCommandsAndArguments) {
  const ParseCase& c = GetParam();
  const auto parsed = parseLauncherCommands(QString::fromUtf8(c.text));
  // This has to be an ASSERT, because the lines below read the parsed value, which a rejected text
  // does not have.
  ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
  if (!c.ok) return;
  // Equal sizes are required first, so that the loop cannot index past the parsed commands.
  ASSERT_EQ(parsed->size(), c.commands.size()) << c.text;
  for (std::size_t i = 0; i < c.commands.size(); ++i) {
    EXPECT_EQ((*parsed)[i].name, QString::fromUtf8(c.commands[i].first)) << c.text;
    EXPECT_EQ((*parsed)[i].args, c.commands[i].second) << c.text;
  }
}

// Blanks around a bare argument are dropped, so "( y , z )" gives "y" and "z", but those inside "D
// E M O" stay. Nothing between two commas is an empty argument. Within quotes commas, brackets and
// leading blanks are plain text, and a doubled quote gives one. Blanks may stand before and
// between commands, but other text outside the brackets, a bare inner parenthesis or a missing end
// rejects the whole text.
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
  // The empty third argument is written as nothing between two commas, without quotes.
  EXPECT_EQ(launcherCommand(
                QStringLiteral("AddItem"),
                {QStringLiteral("/opt/orbilo/demo.dt"), QStringLiteral("D E M O"), {}, QStringLiteral("1")}),
            QStringLiteral("[AddItem(/opt/orbilo/demo.dt,D E M O,,1)]"));
}

TEST(QuoteLauncherArgument, HostileNamesRoundTripAsOneArgument) {
  // Unquoted, the second name would close its command and open a CreateGroup of its own. The check
  // for exactly one parsed command catches that.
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
    // The second argument shows that nothing has shifted: an unquoted "a,b" would push "Titel" to
    // third place.
    EXPECT_EQ((*parsed)[0].args, (QStringList{name, QStringLiteral("Titel")})) << command.toStdString();
  }
}

TEST(QuoteLauncherArgument, RandomArgumentListsSurviveTheRoundTrip) {
  const QString alphabet = QStringLiteral("ab ,()[]\"\\/.;\t\nü€%$'");
  // The standard fixes the numbers mt19937 gives, and plain remainders keep them the same with
  // every library, which the standard distributions do not promise.
  std::mt19937 random(20261222);  // fixed: a failure repeats
  for (int round = 0; round < 2000; ++round) {
    QStringList args;
    // One to five arguments of zero to seven characters. A list with a single empty argument can
    // occur and must come back as one argument, not as none.
    const int count = static_cast<int>(random() % 5) + 1;
    for (int a = 0; a < count; ++a) {
      QString arg;
      const int length = static_cast<int>(random() % 8);
      for (int i = 0; i < length; ++i) arg += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
      args.append(arg);
    }
    const QString command = launcherCommand(QStringLiteral("AddItem"), args);
    const auto parsed = parseLauncherCommands(command);
    ASSERT_TRUE(parsed.has_value()) << command.toStdString();
    ASSERT_EQ(parsed->size(), 1u) << command.toStdString();
    // An argument of blanks only is quoted, so even it comes back as it was.
    ASSERT_EQ((*parsed)[0].args, args) << command.toStdString();
  }
}

TEST(ParseLauncherCommands, ArbitraryTextNeverBreaksTheParser) {
  // More than half of these characters belong to the syntax, so that some random texts do form
  // commands.
  const QString alphabet = QStringLiteral("[](),\" aA1");
  std::mt19937 random(4711);
  for (int round = 0; round < 5000; ++round) {
    QString text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
    const auto parsed = parseLauncherCommands(text);
    // Rejecting a text is a valid result; here it only matters that the parser returns.
    if (!parsed) continue;
    // Whatever parses, re-quoted, parses to the same commands.
    QString again;
    // The commands are joined without blanks between them, which the parser has to accept too.
    for (const LauncherCommand& c : *parsed) again += launcherCommand(c.name, c.args);
    const auto reparsed = parseLauncherCommands(again);
    ASSERT_TRUE(reparsed.has_value()) << text.toStdString();
    ASSERT_EQ(reparsed->size(), parsed->size()) << text.toStdString();
    for (std::size_t i = 0; i < parsed->size(); ++i)
      ASSERT_EQ((*reparsed)[i].args, (*parsed)[i].args) << text.toStdString();
  }
}

}  // namespace
}  // namespace orbilo::platform
