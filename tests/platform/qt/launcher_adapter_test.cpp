/*
 * Plays the client side of a DDE conversation with LauncherAdapter over an in-process DdeBus and
 * checks the desktop files it writes below a sandbox directory. A test first calls initiate(),
 * which gives the window of the conversation, then passes that window to execute(), which posts
 * command text and returns the status word. The shared RecordingClient collects the replies, and
 * both helpers empty it before the next exchange. The files are then read back the way a desktop
 * would read them, partly with desktop-file-validate.
 */
#include "platform/qt/launcher_adapter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QXmlStreamReader>

#include "platform/qt/launcher_commands.h"
#include "platform/qt/profile.h"
#include "tests/support/sandbox.h"

namespace orbilo::platform {
namespace {

// A client window that records what the launcher sends back.
struct RecordingClient final : DdeWindow {
  std::vector<DdeMessage> received;
  void ddeMessage(WindowHandle, const DdeMessage& m) override { received.push_back(m); }
};

QString readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The value of `key` in a desktop entry's main group, raw (still escaped).
QString entryValue(const QString& path, const QString& key) {
  // Searching for the key with its "=" keeps "Name" from matching a longer key such as "Name[de]".
  // The first match in the file wins, and a missing key or file gives an empty string.
  for (const QString& line : readFile(path).split(QLatin1Char('\n')))
    if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
  return {};
}

// Undoes the desktop entry escapes, then splits Exec by its quoting rules.
QStringList execArguments(const QString& raw) {
  // The entry's own escapes are the outer layer and must go first. Four backslashes in the file
  // become two here, and the quoting rules below turn those two into one.
  QString value;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
      const QChar n = raw[++i];
      value += n == QLatin1Char('s') ? QChar(' ') : n == QLatin1Char('n') ? QChar('\n') : n;
    } else {
      value += raw[i];
    }
  }
  QStringList args;
  QString current;
  // `any` remembers that the argument had quotes, so that "" counts as an empty argument instead
  // of vanishing.
  bool inQuotes = false, any = false;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    // A backslash escapes the next character only within quotes; outside them it is an ordinary
    // character.
    if (inQuotes && c == QLatin1Char('\\') && i + 1 < value.size())
      current += value[++i];
    else if (c == QLatin1Char('"'))
      inQuotes = !inQuotes, any = true;
    else if (c == QLatin1Char(' ') && !inQuotes) {
      if (any || !current.isEmpty()) args.append(current);
      current.clear();
      any = false;
    } else
      current += c;
  }
  if (any || !current.isEmpty()) args.append(current);
  // A doubled percent sign stands for a plain one, so "50%%" becomes "50%". A single "%f" would
  // stay and show up as a difference in the comparison.
  for (QString& a : args) a.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return args;
}

// Needs desktop-file-validate on the search path. If it cannot be started or takes longer than 30
// seconds the code is -1, so a missing tool fails the test instead of passing unnoticed. Both
// output streams are joined for the failure message.
std::pair<int, QString> validate(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("desktop-file-validate"), {path});
  if (!p.waitForFinished(30000)) return {-1, QStringLiteral("did not finish")};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// Each test gets its own bus, profile, adapter and directory. The adapter is built on the bus and
// the profile, so these are declared before it and destroyed after it.
class LauncherAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = QString::fromStdString(orbilo::testing::freshDirectory("launcher").string());
    profile = std::make_unique<Profile>(root + QStringLiteral("/config/orbilo/win.ini"));
    adapter = std::make_unique<LauncherAdapter>(
        bus, *profile, LauncherPaths{root + QStringLiteral("/data"), root + QStringLiteral("/config")});
    // The handle is the client's address: every message the tests send names it as the sender, and
    // replies come back to it.
    client = bus.attach(&recorder);
  }

  // Opens a conversation and returns the window that answered, or 0 if nobody did. The reply is
  // already recorded when broadcast() returns, so no events need to run, and the client's own
  // atoms can be released at once.
  WindowHandle initiate() {
    const Atom a = bus.addAtom(QStringLiteral("PROGMAN")), t = bus.addAtom(QStringLiteral("PROGMAN"));
    bus.broadcast(DdeMessage{kDdeInitiate, client, a, t});
    bus.deleteAtom(a);
    bus.deleteAtom(t);
    if (recorder.received.empty()) return 0;
    const DdeMessage ack = recorder.received.back();
    // The acknowledgement brings atoms of its own, which the receiver has to release.
    bus.deleteAtom(ack.low);
    bus.deleteAtom(ack.high);
    recorder.received.clear();
    return ack.sender;
  }

  // Sends `text` and returns the status word of the acknowledgement.
  std::uint16_t execute(WindowHandle server, const QString& text) {
    // The command text travels as UTF-8 with a closing zero byte, in a block whose handle is the
    // message's high word.
    const MemoryHandle block = bus.allocate(text.toUtf8() + '\0');
    EXPECT_TRUE(bus.post(server, DdeMessage{kDdeExecute, client, 0, block}));
    QCoreApplication::sendPostedEvents();  // the execute
    QCoreApplication::sendPostedEvents();  // its acknowledgement
    EXPECT_EQ(recorder.received.size(), 1u);
    // No answer gives 0xFFFF, which equals neither the 0 of a rejection nor a single acknowledge
    // bit, so the caller's comparison fails too.
    if (recorder.received.empty()) return 0xFFFF;
    const DdeMessage ack = recorder.received.front();
    recorder.received.clear();
    EXPECT_EQ(ack.message, kDdeAck);
    // The acknowledgement hands back the block that was sent, and only then may the client free
    // it.
    EXPECT_EQ(ack.high, block);
    bus.free(ack.high);
    return ack.low;
  }

  QString root;
  DdeBus bus;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<LauncherAdapter> adapter;
  RecordingClient recorder;
  WindowHandle client = 0;
};

TEST_F(LauncherAdapterTest, AnswersTheInitiateInsideTheBroadcastAndAcknowledgesLater) {
  const Atom a = bus.addAtom(QStringLiteral("PROGMAN")), t = bus.addAtom(QStringLiteral("PROGMAN"));
  bus.broadcast(DdeMessage{kDdeInitiate, client, a, t});
  ASSERT_EQ(recorder.received.size(), 1u) << "the answer must arrive during the broadcast";
  const DdeMessage ack = recorder.received[0];
  EXPECT_EQ(ack.message, kDdeAck);
  EXPECT_EQ(bus.atomName(ack.low), QStringLiteral("PROGMAN"));
  EXPECT_EQ(bus.atomName(ack.high), QStringLiteral("PROGMAN"));
  // Each conversation is held by a window other than the one that listens for broadcasts.
  EXPECT_NE(ack.sender, adapter->window());
  recorder.received.clear();

  // The text has 27 characters; the length 28 takes in the closing zero byte.
  const MemoryHandle block = bus.allocate(QByteArray("[CreateGroup(Orbilo,Orbil)]\0", 28));
  ASSERT_TRUE(bus.post(ack.sender, DdeMessage{kDdeExecute, client, 0, block}));
  // A posted message must wait for the event loop. An answer that came inside post() would reach a
  // client not yet ready for it.
  EXPECT_TRUE(recorder.received.empty());
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].low, kDdeAckBit);
  // The recorded command no longer has the zero byte.
  EXPECT_EQ(adapter->receivedCommands(), QStringList{QStringLiteral("[CreateGroup(Orbilo,Orbil)]")});
}

// The topic fits but the server name does not. The adapter must then keep silent, since a refusal
// would still look like an answer to the client.
TEST_F(LauncherAdapterTest, IgnoresAnInitiateForAnotherServer) {
  const Atom a = bus.addAtom(QStringLiteral("WINWORD")), t = bus.addAtom(QStringLiteral("PROGMAN"));
  bus.broadcast(DdeMessage{kDdeInitiate, client, a, t});
  EXPECT_TRUE(recorder.received.empty());
}

TEST_F(LauncherAdapterTest, GroupAndItemsAreValidDesktopFiles) {
  const WindowHandle server = initiate();
  ASSERT_NE(server, 0);
  const QString dir = root + QStringLiteral("/prog");
  ASSERT_TRUE(QDir().mkpath(dir));
  QFile exe(dir + QStringLiteral("/orbilo"));
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  // The file is empty but executable, which makes it count as a program: its item is expected to
  // run it directly, without an opener.
  exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  exe.close();
  // The association for "dt" files: "^" takes the path without its extension, so demo.dt gives the
  // program with ".../demo.dt" as its argument.
  ASSERT_TRUE(profile->write(QStringLiteral("Extensions"), QStringLiteral("dt"),
                             dir + QStringLiteral("/orbilo ^.dt")));

  // Four commands go out in one text and get one acknowledgement, so the bit is set only if all of
  // them were carried out.
  EXPECT_EQ(
      execute(
          server,
          launcherCommand(QStringLiteral("CreateGroup"),
                          {QStringLiteral("Orbilo"), QStringLiteral("Orbil")}) +
              launcherCommand(QStringLiteral("AddItem"),
                              {dir + QStringLiteral("/orbilo"), QStringLiteral("Orbilo")}) +
              launcherCommand(
                  QStringLiteral("AddItem"),
                  {dir + QStringLiteral("/demo.dt"), QStringLiteral("D E M O"), {}, QStringLiteral("1")}) +
              launcherCommand(QStringLiteral("AddItem"),
                              {dir + QStringLiteral("/form1.wri"), QStringLiteral("Information Quellin")})),
      kDdeAckBit);
  // The file names come from the second argument, "Orbil", while the first, "Orbilo", is the name
  // shown to the user.
  const QString menu = root + QStringLiteral("/config/menus/applications-merged/orbilo-Orbil.menu");
  const QString directory = root + QStringLiteral("/data/desktop-directories/orbilo-Orbil.directory");
  ASSERT_TRUE(QFile::exists(menu));
  // Reading to the end finds any error in the XML form; the content is checked separately.
  QXmlStreamReader xml(readFile(menu));
  while (!xml.atEnd()) xml.readNext();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // This category ties the group together: the menu collects it, and each entry below has to carry
  // the same one.
  EXPECT_TRUE(readFile(menu).contains(QStringLiteral("<Category>X-Orbilo-Orbil</Category>")));
  const auto [dirCode, dirOut] = validate(directory);
  EXPECT_EQ(dirCode, 0) << dirOut.toStdString();
  EXPECT_EQ(entryValue(directory, QStringLiteral("Name")), QStringLiteral("Orbilo"));

  ASSERT_EQ(adapter->writtenEntries().size(), 3);
  for (const QString& entry : adapter->writtenEntries()) {
    const auto [code, out] = validate(entry);
    EXPECT_EQ(code, 0) << entry.toStdString() << "\n" << out.toStdString();
    EXPECT_EQ(entryValue(entry, QStringLiteral("Categories")), QStringLiteral("X-Orbilo-Orbil;"));
    EXPECT_EQ(entryValue(entry, QStringLiteral("Path")), dir);
  }
  // The entries stand in the order of the AddItem commands: the program, demo.dt, form1.wri.
  const QStringList& e = adapter->writtenEntries();
  EXPECT_EQ(execArguments(entryValue(e[0], QStringLiteral("Exec"))),
            QStringList{dir + QStringLiteral("/orbilo")});
  EXPECT_EQ(execArguments(entryValue(e[1], QStringLiteral("Exec"))),
            (QStringList{dir + QStringLiteral("/orbilo"), dir + QStringLiteral("/demo.dt")}));
  EXPECT_EQ(entryValue(e[1], QStringLiteral("Name")), QStringLiteral("D E M O"));
  EXPECT_EQ(entryValue(e[1], QStringLiteral("Icon")), QStringLiteral("orbilo"));
  // No association was written for "wri", so the file goes to the desktop's own opener.
  EXPECT_EQ(execArguments(entryValue(e[2], QStringLiteral("Exec"))),
            (QStringList{QStringLiteral("xdg-open"), dir + QStringLiteral("/form1.wri")}));
  // The Icon key holds only a name, so the picture must lie in the icon theme directory to be
  // found.
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("/data/icons/hicolor/256x256/apps/orbilo.png")));
}

TEST_F(LauncherAdapterTest, OddNamesGiveValidEntriesThatRunWhatWasMeant) {
  const WindowHandle server = initiate();
  ASSERT_EQ(execute(server, QStringLiteral("[CreateGroup(Orbilo,Orbil)]")), kDdeAckBit);
  // Mixes characters that mean something to the command syntax, to the Exec quoting and to the
  // entry escapes. The "\\n" is a backslash and an n, not a line break, and "%f" would be a field
  // code if it were not doubled. The file is never created, so an entry must not depend on its
  // existence.
  const QString odd = root + QStringLiteral("/we ird/a,b (c) [d] \"e\" $HOME `x` %f 50% \\n;ü.dt");
  const QString caption = QStringLiteral(" Caption \"q\" (x), [y]; 100% \\ \t ende");
  ASSERT_EQ(execute(server, launcherCommand(QStringLiteral("AddItem"), {odd, caption})), kDdeAckBit);
  ASSERT_EQ(adapter->writtenEntries().size(), 1);
  const QString entry = adapter->writtenEntries()[0];
  const auto [code, out] = validate(entry);
  EXPECT_EQ(code, 0) << out.toStdString() << readFile(entry).toStdString();
  EXPECT_EQ(execArguments(entryValue(entry, QStringLiteral("Exec"))),
            (QStringList{QStringLiteral("xdg-open"), odd}));
  // The slashes in the names must not end up in the entry's file name, or it would land in another
  // directory.
  EXPECT_TRUE(QFileInfo(entry).absolutePath() == root + QStringLiteral("/data/applications"));
  EXPECT_EQ(QDir(root + QStringLiteral("/data/applications")).entryList(QDir::Files).size(), 1);
}

TEST_F(LauncherAdapterTest, DataFileWithoutAssociationRunsTheProgramOfItsIcon) {
  // The planner's own item for a new file: "[AddItem(file.dt,CAPTION,program,1)]".
  const WindowHandle server = initiate();
  const QString program = root + QStringLiteral("/orbilo");
  QFile exe(program);
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  exe.close();
  // The third argument names the icon's file. As it is a program and "dt" has no association here,
  // it opens the data file; in the test above, without an icon, xdg-open did.
  ASSERT_EQ(execute(server, launcherCommand(QStringLiteral("AddItem"),
                                            {root + QStringLiteral("/buero.dt"), QStringLiteral("BUERO"),
                                             program, QStringLiteral("1")})),
            kDdeAckBit);
  ASSERT_EQ(adapter->writtenEntries().size(), 1);
  EXPECT_EQ(execArguments(entryValue(adapter->writtenEntries()[0], QStringLiteral("Exec"))),
            (QStringList{program, root + QStringLiteral("/buero.dt")}));
  EXPECT_EQ(adapter->activeGroupFile(), QStringLiteral("Orbilo")) << "no group made yet: the default group";
}

TEST_F(LauncherAdapterTest, RejectedCommandsAreAcknowledgedWithoutTheBit) {
  const WindowHandle server = initiate();
  // An unknown command, an unclosed one, two without their arguments and plain text. Each still
  // gets an answer, so that a client is not left waiting.
  const QString cases[] = {QStringLiteral("[Reboot()]"), QStringLiteral("[AddItem(x"),
                           QStringLiteral("[AddItem()]"), QStringLiteral("[CreateGroup()]"),
                           QStringLiteral("kein Befehl")};
  for (const QString& text : cases) EXPECT_EQ(execute(server, text), 0) << text.toStdString();
  EXPECT_TRUE(QDir(root + QStringLiteral("/data/applications")).isEmpty());
}

TEST_F(LauncherAdapterTest, GroupNamesCannotLeaveTheMenuDirectories) {
  const WindowHandle server = initiate();
  ASSERT_EQ(execute(server, launcherCommand(QStringLiteral("CreateGroup"),
                                            {QStringLiteral("../../evil"), QStringLiteral("../../evil")})),
            kDdeAckBit);
  // The four dots and two slashes before "evil" each become an underscore, which makes six, and
  // the name can no longer climb out of its directory.
  EXPECT_EQ(adapter->activeGroupFile(), QStringLiteral("______evil"));
  EXPECT_TRUE(
      QFile::exists(root + QStringLiteral("/config/menus/applications-merged/orbilo-______evil.menu")));
  EXPECT_FALSE(QFile::exists(root + QStringLiteral("/evil.menu")));
}

TEST_F(LauncherAdapterTest, TerminateIsAnsweredAndEndsTheConversation) {
  const WindowHandle server = initiate();
  // The message carries no block, so there is nothing to free afterwards.
  ASSERT_TRUE(bus.post(server, DdeMessage{kDdeTerminate, client, 0, 0}));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].message, kDdeTerminate);
  EXPECT_EQ(recorder.received[0].sender, server);
  // After its farewell the conversation's window is gone from the bus, and a new exchange needs a
  // new initiate.
  EXPECT_FALSE(bus.isWindow(server));
}

}  // namespace
}  // namespace orbilo::platform
