/*
 * Plays the part of Program Manager for DDE clients and turns their commands into freedesktop menu
 * files and desktop entries. A broadcast initiate opens a Conversation window for the client; its
 * execute messages are parsed and run by createGroup() and addItem(), then acknowledged, and a
 * terminate closes the conversation. The active group is shared by the whole adapter, so an item
 * goes into the group created last, whichever conversation created it. Files written are collected
 * in files_, and the items' desktop entries also in entries_.
 */
#include "platform/qt/launcher_adapter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/qt/desktop_entry.h"
#include "platform/qt/icons.h"
#include "platform/qt/profile.h"

namespace orbilo::platform {
namespace {

const QString kService = QStringLiteral("PROGMAN");
const QString kFilePrefix = QStringLiteral("orbilo-");
const QString kIconName = QStringLiteral("orbilo");

QString orDefault(const QString& value, QStandardPaths::StandardLocation location) {
  return value.isEmpty() ? QStandardPaths::writableLocation(location) : value;
}

// Group "Orbilo" gives a menu named orbilo-Orbilo that collects the entries of category
// X-Orbilo-Orbilo. The category must match the one addItem() writes, or the menu stays empty.
QString menuFile(const QString& groupFile) {
  return QStringLiteral(
             "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
             "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>%1</Name>\n"
             "    <Directory>%1.directory</Directory>\n"
             "    <Include><Category>X-Orbilo-%2</Category></Include>\n  </Menu>\n</Menu>\n")
      .arg(desktop::escapeXml(kFilePrefix + groupFile), desktop::escapeXml(groupFile));
}

// A file name for the item that is stable for the same caption (so a repeated
// set-up replaces its items) and distinct for captions that reduce alike.
QString itemFileName(const QString& group, const QString& caption) {
  QString name = kFilePrefix + group + QLatin1Char('-') + desktop::safeFileName(caption);
  // A caption that safeFileName() changes gets eight hex digits of its hash: "Plan 1" and "Plan_1"
  // both reduce to "Plan_1", but only the first carries the suffix, so neither overwrites the
  // other.
  if (desktop::safeFileName(caption) != caption) {
    const QByteArray digest = QCryptographicHash::hash(caption.toUtf8(), QCryptographicHash::Sha1).toHex();
    name += QLatin1Char('-') + QString::fromLatin1(digest.left(8));
  }
  return name + QStringLiteral(".desktop");
}

}  // namespace

// A conversation window: forwards what the client sends to the adapter.
class LauncherAdapter::Conversation final : public DdeWindow {
 public:
  explicit Conversation(LauncherAdapter& owner) : owner_(owner) {}
  // Passes its own handle along, by which the adapter finds the conversation's state.
  // onTerminate() destroys this object during the call, so nothing after it may use a member.
  void ddeMessage(WindowHandle self, const DdeMessage& message) override {
    if (message.message == kDdeExecute)
      owner_.onExecute(self, message);
    else if (message.message == kDdeTerminate)
      owner_.onTerminate(self, message);
  }

 private:
  LauncherAdapter& owner_;
};

LauncherAdapter::LauncherAdapter(DdeBus& bus, const Profile& profile, LauncherPaths paths)
    : bus_(bus), profile_(profile), paths_(std::move(paths)) {
  paths_.dataHome = orDefault(paths_.dataHome, QStandardPaths::GenericDataLocation);
  paths_.configHome = orDefault(paths_.configHome, QStandardPaths::GenericConfigLocation);
  // Attached as a top-level window, because the initiate arrives by broadcast.
  self_ = bus_.attach(this, true);
}

LauncherAdapter::~LauncherAdapter() {
  // The bus holds plain pointers, so each handle must be detached before the conversation windows
  // are destroyed with the map.
  for (auto& [handle, state] : conversations_) bus_.detach(handle);
  bus_.detach(self_);
}

QString LauncherAdapter::applicationsDirectory() const {
  return paths_.dataHome + QStringLiteral("/applications");
}
QString LauncherAdapter::menuDirectory() const {
  return paths_.configHome + QStringLiteral("/menus/applications-merged");
}
QString LauncherAdapter::directoryEntriesDirectory() const {
  return paths_.dataHome + QStringLiteral("/desktop-directories");
}

void LauncherAdapter::ddeMessage(WindowHandle, const DdeMessage& message) {
  if (message.message == kDdeInitiate) onInitiate(message);
}

void LauncherAdapter::onInitiate(const DdeMessage& message) {
  const QString app = bus_.atomName(message.low);
  const QString topic = bus_.atomName(message.high);
  // Atom 0 stands for any application or topic. An atom number the bus doesn't know yields an
  // empty name and does not match.
  const bool appMatches = message.low == 0 || app.compare(kService, Qt::CaseInsensitive) == 0;
  const bool topicMatches = message.high == 0 || topic.compare(kService, Qt::CaseInsensitive) == 0;
  if (!appMatches || !topicMatches || !bus_.isWindow(message.sender)) return;
  auto window = std::make_unique<Conversation>(*this);
  // Not top-level, so that later broadcasts reach only the adapter itself.
  const WindowHandle conversation = bus_.attach(window.get(), false);
  if (conversation == 0) return;
  // Stored before the acknowledgement, because send() runs the client at once and it may already
  // use the conversation. Moving the pointer leaves the window at the address given to the bus.
  conversations_[conversation] = ConversationState{std::move(window), message.sender};
  // Answered inside the broadcast; the client deletes the atoms.
  bus_.send(message.sender,
            DdeMessage{kDdeAck, conversation, bus_.addAtom(kService), bus_.addAtom(kService)});
}

void LauncherAdapter::onExecute(WindowHandle conversation, const DdeMessage& message) {
  const auto it = conversations_.find(conversation);
  // Only the client that opened the conversation may use it; a message from another sender is
  // dropped without an answer, and its memory block is left alone.
  if (it == conversations_.end() || it->second.client != message.sender) return;
  bool ok = false;
  if (const auto block = bus_.memory(message.high)) {
    QByteArray bytes = *block;
    // The text ends at the first zero byte; whatever follows it in the block is not part of the
    // commands.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    const QString text = QString::fromUtf8(bytes);
    received_.append(text);
    if (const auto commands = parseLauncherCommands(text)) {
      ok = true;
      // execute() stands before `&& ok` so that the remaining commands still run after one has
      // failed. With results false and true both are carried out, but the status is negative.
      for (const LauncherCommand& c : *commands) ok = execute(c) && ok;
    }
  }
  const std::uint16_t status = ok ? kDdeAckBit : 0;
  // The block's handle travels back in the acknowledgement, which leaves the freeing to the
  // client.
  if (!bus_.post(message.sender, DdeMessage{kDdeAck, conversation, status, message.high}))
    bus_.free(message.high);  // nobody left to free it
}

void LauncherAdapter::onTerminate(WindowHandle conversation, const DdeMessage& message) {
  const auto it = conversations_.find(conversation);
  if (it == conversations_.end() || it->second.client != message.sender) return;
  // False only when the client's window is gone: nobody is left to answer.
  (void)bus_.post(message.sender, DdeMessage{kDdeTerminate, conversation, 0, 0});
  bus_.detach(conversation);
  conversations_.erase(it);
}

bool LauncherAdapter::execute(const LauncherCommand& command) {
  using Handler = bool (LauncherAdapter::*)(const QStringList&);
  struct Entry {
    const char* name;
    Handler handler;
  };
  constexpr Entry kCommands[] = {
      {"CreateGroup", &LauncherAdapter::createGroup},
      {"AddItem", &LauncherAdapter::addItem},
  };
  // Command names match in any case; an unknown one returns false and so makes the whole
  // acknowledgement negative.
  for (const Entry& e : kCommands)
    if (command.name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
      return (this->*e.handler)(command.args);
  return false;
}

bool LauncherAdapter::createGroup(const QStringList& args) {
  // Takes the group name and optionally a name for its files. Blank names and further arguments
  // are refused before anything is written.
  if (args.isEmpty() || args[0].trimmed().isEmpty() || args.size() > 2) return false;
  const QString& name = args[0];
  // Only the file name is reduced: "Büro Plan" is stored under B_ro_Plan, while the Name line
  // keeps the original spelling.
  const QString file = desktop::safeFileName(args.size() > 1 && !args[1].isEmpty() ? args[1] : name);
  const QString directory = QStringLiteral("[Desktop Entry]\nType=Directory\nVersion=1.0\nName=%1\nIcon=%2\n")
                                .arg(desktop::escapeString(name), kIconName);
  installIcon();
  const QString directoryPath =
      directoryEntriesDirectory() + QLatin1Char('/') + kFilePrefix + file + QStringLiteral(".directory");
  if (!desktop::writeTextFile(directoryPath, directory)) return false;
  files_.append(directoryPath);
  const QString menuPath = menuDirectory() + QLatin1Char('/') + kFilePrefix + file + QStringLiteral(".menu");
  if (!desktop::writeTextFile(menuPath, menuFile(file))) return false;
  files_.append(menuPath);
  // Set only when both files are written, so after a failure the previous group stays active.
  activeGroup_ = file;
  return true;
}

QString LauncherAdapter::ensureActiveGroup() {
  if (!activeGroup_.isEmpty()) return activeGroup_;
  // No group chosen in this conversation: the group made last is the active
  // one, as Program Manager kept its last group active between runs.
  const QFileInfoList menus =
      QDir(menuDirectory()).entryInfoList({kFilePrefix + QStringLiteral("*.menu")}, QDir::Files, QDir::Time);
  // QDir::Time sorts the newest first. From "orbilo-Orbilo.menu" the base name without the prefix
  // gives "Orbilo", the form createGroup() stores.
  if (!menus.isEmpty()) {
    activeGroup_ = menus.front().completeBaseName().mid(kFilePrefix.size());
    return activeGroup_;
  }
  // An empty result tells addItem() that there is no group to put the item in.
  if (!createGroup({QStringLiteral("Orbilo")})) return {};
  return activeGroup_;
}

// Chooses the Exec line in a fixed order: the file itself if it has no extension or is executable,
// then the program associated with the extension, then the icon's program, and last xdg-open. Sets
// `icon` on each of these paths.
QString LauncherAdapter::itemExec(const QString& commandLine, const QString& iconFile, QString* icon) const {
  const QFileInfo info(commandLine);
  const QString suffix = info.suffix().toLower();
  const bool runsItself = suffix.isEmpty() || (info.isFile() && info.isExecutable());
  const QString base = info.completeBaseName().toLower();
  if (runsItself) {
    *icon = (base == QLatin1String("orbilo") || base == QLatin1String("zelmo"))
                ? kIconName
                : QStringLiteral("application-x-executable");
    return desktop::execValue({commandLine});
  }
  // "program ^.ext": '^' is the file name without its extension.
  const QString association = profile_.readString(QStringLiteral("Extensions"), suffix);
  // Splits at the last " ^", so blanks in the program's path stay with the program; a result of 0
  // would mean no program name. For "notes ^.txt" and /a/list.txt the split is at 5, the stem is
  // /a/list, and the arguments become "notes" and "/a/list.txt".
  const qsizetype caret = association.lastIndexOf(QStringLiteral(" ^"));
  if (caret > 0) {
    *icon = suffix == QLatin1String("dt") ? kIconName : QStringLiteral("text-x-generic");
    QString argument = association.mid(caret + 1);
    const QString stem = commandLine.left(commandLine.size() - suffix.size() - 1);
    argument.replace(QLatin1Char('^'), stem);
    // Passed as two arguments, so a document path with blanks is quoted as one.
    return desktop::execValue({association.left(caret).trimmed(), argument});
  }
  *icon = suffix == QLatin1String("dt") ? kIconName : QStringLiteral("x-office-document");
  // No association yet: the program the icon comes from is the one meant.
  const QFileInfo iconProgram(iconFile);
  if (!iconFile.isEmpty() && iconProgram.isFile() && iconProgram.isExecutable())
    return desktop::execValue({iconFile, commandLine});
  return desktop::execValue({QStringLiteral("xdg-open"), commandLine});
}

bool LauncherAdapter::addItem(const QStringList& args) {
  if (args.isEmpty() || args[0].trimmed().isEmpty() || args.size() > 4) return false;
  const QString group = ensureActiveGroup();
  if (group.isEmpty()) return false;
  const QString& commandLine = args[0];
  // Without a caption the file name serves, less its last extension: /a/list.txt becomes "list".
  const QString caption =
      args.size() > 1 && !args[1].isEmpty() ? args[1] : QFileInfo(commandLine).completeBaseName();
  QString icon;
  const QString exec = itemExec(commandLine, args.size() > 2 ? args[2] : QString(), &icon);
  const QString iconIndex = args.size() > 3 && !args[3].isEmpty() ? args[3] : QStringLiteral("0");
  // The multi-argument arg() fills the places in one pass, so a "%1" inside a caption is not
  // replaced in turn. The Exec value goes in as it is, because execValue() has already escaped it.
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nExec=%2\nPath=%3\n"
                            "Icon=%4\nTerminal=false\nCategories=X-Orbilo-%5;\nX-Orbilo-IconIndex=%6\n")
                            .arg(desktop::escapeString(caption), exec,
                                 desktop::escapeString(QFileInfo(commandLine).absolutePath()), icon, group,
                                 desktop::escapeString(iconIndex));
  const QString path = applicationsDirectory() + QLatin1Char('/') + itemFileName(group, caption);
  // The icon is installed only for entries that name it; the other icon names are left to the
  // desktop's theme.
  if (icon == kIconName) installIcon();
  if (!desktop::writeTextFile(path, entry)) return false;
  // Recorded only after a successful write. Adding the same item again overwrites its file and
  // lists the path once more.
  entries_.append(path);
  files_.append(path);
  return true;
}

void LauncherAdapter::installIcon() {
  (void)installApplicationIcon(paths_.dataHome, &files_);  // a missing icon only looks plainer
}

}  // namespace orbilo::platform
