/*
 * Prepares one calendar on a CalDAV server for vdirsyncer and runs the sync. preparePeer checks
 * the settings and the password first, then finds or creates the collection with PROPFIND and
 * MKCALENDAR requests sent through curl, and only then creates directories and writes the config.
 * The config's text depends on nothing but the settings and the collection found, so comparing it
 * with the stored text shows whether discover has to run again. runPeer relies on that config and
 * has to follow a successful preparePeer with the same settings. Failures come back as German
 * sentences in PeerResult::error.
 */
#include "appointments/sync/sync_peer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "appointments/sync/sync_files.h"
#include "appointments/sync/sync_process.h"
#include "platform/codec/ascii_case.h"

namespace orbilo::appointments::sync {
namespace {

namespace fs = std::filesystem;

// Names the pair's section in the config and is the argument of discover and sync; the three have
// to agree, or vdirsyncer finds no such pair.
constexpr const char* kPair = "orbilo";

// A value of vdirsyncer's config: a JSON string.
std::string quoted(const std::string& s) {
  // Quote and backslash get a backslash before them, so that a"b becomes "a\"b" and the value
  // cannot end early.
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A value of curl's config read from its standard input.
std::string curlQuoted(const std::string& s) {
  // Inside double quotes curl reads a backslash as the start of an escape, so a password such as
  // a\b has to be written a\\b to arrive unchanged.
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The bytes are compared unsigned: those of an umlaut in UTF-8 lie above 0x7F, would be negative
// as signed chars and so count as control characters.
bool hasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string withSlash(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

// Nothing comes back when the file cannot be read or the command fails; an empty password is a
// value of its own, which preparePeer turns away. Line ends at the end are cut off, since an
// editor or a program's output usually leaves one there.
std::optional<std::string> readPassword(const PeerSettings& s, const std::atomic<bool>* cancel) {
  std::optional<std::string> text;
  if (s.passwordCommand.empty()) {
    text = readWhole(s.passwordFile);
  } else if (ProgramRun run = runCollecting(s.passwordCommand, "", cancel); run.exitCode == 0) {
    text = std::move(run.out);
  }
  if (!text) return std::nullopt;
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  return text;
}

std::string passwordSource(const PeerSettings& s) {
  return s.passwordCommand.empty() ? "Die Passwortdatei " + s.passwordFile.string()
                                   : std::string("Das Passwort im Schlüsselbund");
}

struct Http {
  int status = 0;  // 0: no answer
  std::string body;
  std::string error;
};

// One request through curl; the credentials on its standard input.
Http request(const PeerSettings& s, const std::string& method, const std::string& url,
             const std::string& depth, const std::string& body, const std::atomic<bool>* cancel) {
  Http http;
  const auto password = readPassword(s, cancel);
  if (!password) {
    http.error = passwordSource(s) + " lässt sich nicht lesen.";
    return http;
  }
  // The password is read anew for this request and goes to curl by its standard input, since an
  // argument would show in the process list.
  std::string config = "user = " + curlQuoted(s.user + ":" + *password) + "\n";
  config += "url = " + curlQuoted(url) + "\n";
  config += "request = " + curlQuoted(method) + "\n";
  if (!depth.empty()) config += "header = " + curlQuoted("Depth: " + depth) + "\n";
  if (!body.empty()) {
    config += "header = \"Content-Type: application/xml; charset=utf-8\"\n";
    config += "data-binary = " + curlQuoted(body) + "\n";
  }
  const ProgramRun run = runCollecting({"curl", "--silent", "--show-error", "--max-time", "30", "--config",
                                        "-", "--write-out", "\n%{http_code}"},
                                       config, cancel);
  if (!run.started) {
    http.error = "curl lässt sich nicht starten; ist es installiert?";
    return http;
  }
  // --write-out puts a line break and the status after the body: an answer abc with status 207
  // arrives as abc, a line break and 207. The last line break is therefore the border, however
  // many the body has itself.
  const std::size_t cut = run.out.rfind('\n');
  http.status = cut == std::string::npos ? 0 : std::atoi(run.out.c_str() + cut + 1);
  http.body = cut == std::string::npos ? run.out : run.out.substr(0, cut);
  // Without --fail curl also ends with 0 on an HTTP error such as 404, so error stays empty there
  // and the caller judges the status. It is set when curl itself failed or no status came.
  if (run.exitCode != 0 || http.status == 0)
    http.error = "Der Server " + url + " antwortet nicht" + (run.err.empty() ? "." : ": " + run.err);
  return http;
}

std::string statusError(const Http& h, const std::string& url) {
  if (!h.error.empty()) return h.error;
  if (h.status == 401 || h.status == 403)
    return "Der Server lehnt die Anmeldung ab (Benutzername oder Passwort falsch, HTTP " +
           std::to_string(h.status) + ").";
  return "Der Server antwortet auf " + url + " mit HTTP " + std::to_string(h.status) + ".";
}

// The name of the opening tag at body[at] ('<') without its namespace
// prefix, in lower case, and in `after` where its text begins; empty for a
// closing tag, a comment or a declaration.
std::string localTagName(const std::string& body, std::size_t at, std::size_t& after) {
  const std::size_t close = body.find('>', at);
  if (close == std::string::npos || at + 1 >= body.size()) return {};
  const char first = body[at + 1];
  if (first == '/' || first == '!' || first == '?') return {};
  // The name ends at white space, a slash or the closing bracket: D:href, href/ and x:HREF with
  // attributes behind it all give href.
  const std::size_t nameEnd = body.find_first_of(" \t\r\n/>", at + 1);
  std::string name = body.substr(at + 1, std::min(nameEnd, close) - at - 1);
  if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) name.erase(0, colon + 1);
  after = close + 1;
  return codec::asciiLower(name);
}

// The first href directly inside `element` of a PROPFIND answer (any
// namespace prefix, any letter case).
std::optional<std::string> hrefIn(const std::string& body, const std::string& element) {
  // Goes from one tag to the next and compares the local names. A match counts when an href tag
  // follows it directly, white space aside; an empty element is passed over and the search goes
  // on, because a server may list a property it has no value for.
  const std::string wanted = codec::asciiLower(element);
  for (std::size_t at = body.find('<'); at != std::string::npos; at = body.find('<', at + 1)) {
    std::size_t after = 0;
    if (localTagName(body, at, after) != wanted) continue;
    const std::size_t next = body.find_first_not_of(" \t\r\n", after);
    std::size_t text = 0;
    if (next == std::string::npos || body[next] != '<' || localTagName(body, next, text) != "href") continue;
    const std::size_t end = body.find('<', text);
    if (end == std::string::npos) return std::nullopt;
    return body.substr(text, end - text);
  }
  return std::nullopt;
}

// scheme://host of a URL, to resolve a server's absolute paths.
std::string originOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  const std::size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return path == std::string::npos ? url : url.substr(0, path);
}

std::string resolved(const std::string& base, const std::string& href) {
  if (href.find("://") != std::string::npos) return href;
  return originOf(base) + href;
}

constexpr const char* kPropfindHome =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\" "
    "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:current-user-principal/><c:calendar-home-set/>"
    "<d:resourcetype/></d:prop></d:propfind>";

// The calendar's URL: the collection given, or `calendar` in the user's
// calendar home below the server root, created when it is missing.
PeerResult findCalendar(const PeerSettings& s, const std::atomic<bool>* cancel) {
  PeerResult r;
  std::string target = withSlash(s.url);
  if (!s.calendar.empty()) {
    Http root = request(s, "PROPFIND", target, "0", kPropfindHome, cancel);
    if (root.status != 207) return {false, statusError(root, target), {}};
    std::string home;
    if (const auto h = hrefIn(root.body, "calendar-home-set")) home = resolved(target, *h);
    // Servers that do not give the home at the root usually name the signed-in user's principal
    // there, and the home is a property of that principal; hence the second request.
    if (home.empty())
      if (const auto principal = hrefIn(root.body, "current-user-principal")) {
        const std::string purl = resolved(target, *principal);
        Http p = request(s, "PROPFIND", purl, "0", kPropfindHome, cancel);
        if (p.status != 207) return {false, statusError(p, purl), {}};
        if (const auto h = hrefIn(p.body, "calendar-home-set")) home = resolved(purl, *h);
      }
    if (home.empty()) return {false, "Der Server " + target + " nennt keinen Ort für Kalender.", {}};
    std::string segment;
    // Letters, digits and - _ . stay, other bytes are percent-encoded one at a time: Büro in UTF-8
    // becomes B%C3%BCro. The name thus stays one path segment even with a slash in it (%2F).
    for (unsigned char c : s.calendar) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
        segment += static_cast<char>(c);
      } else {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        segment += buf;
      }
    }
    target = withSlash(home) + segment + "/";
  }
  Http probe = request(s, "PROPFIND", target, "0", kPropfindHome, cancel);
  // Creating on 404 alone keeps a refused login or a server fault from being taken for a missing
  // calendar.
  if (probe.status == 404) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><c:supported-calendar-component-set>"
        "<c:comp name=\"VEVENT\"/></c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>";
    Http made = request(s, "MKCALENDAR", target, "", body, cancel);
    if (made.status != 201)
      return {
          false, "Der Kalender " + target + " lässt sich nicht anlegen: " + statusError(made, target), {}};
  } else if (probe.status != 207) {
    return {false, statusError(probe, target), {}};
  } else if (probe.body.find("calendar") == std::string::npos) {
    return {false, target + " ist kein Kalender (CalDAV).", {}};
  }
  r.ok = true;
  r.collection = target;
  return r;
}

std::string configText(const PeerSettings& s, const std::string& collection) {
  std::string c;
  c += "# Written by Orbilo's calendar sync; it is written again on every sync.\n";
  c += "[general]\nstatus_path = " + quoted(s.statusDir.string()) + "\n\n";
  c += std::string("[pair ") + kPair + "]\na = \"orbilo_vdir\"\nb = \"orbilo_server\"\ncollections = null\n";
  // A change on both sides since vdirsyncer last ran: the server's version
  // comes down, and the sync's own rule decides between it and the file's.
  c += "conflict_resolution = \"b wins\"\n\n";
  c += "[storage orbilo_vdir]\ntype = \"filesystem\"\npath = " + quoted(s.vdir.string()) +
       "\nfileext = \".ics\"\n\n";
  c += "[storage orbilo_server]\ntype = \"caldav\"\nurl = " + quoted(collection) +
       "\nusername = " + quoted(s.user) + "\npassword.fetch = [\"command\", ";
  if (s.passwordCommand.empty()) {
    c += "\"cat\", " + quoted(s.passwordFile.string());
  } else {
    for (std::size_t i = 0; i < s.passwordCommand.size(); ++i)
      c += (i ? ", " : "") + quoted(s.passwordCommand[i]);
  }
  c += "]\n";
  c += "item_types = [\"VEVENT\"]\n";
  return c;
}

std::string peerError(const ProgramRun& run, const std::string& what) {
  if (!run.started) return "vdirsyncer lässt sich nicht starten; ist es installiert (Paket vdirsyncer)?";
  if (run.cancelled) return "Abgebrochen.";
  // The error output is preferred, the normal one stands in when it is empty. Of a long text the
  // last 2000 bytes are kept, where a program's final message usually stands.
  std::string detail = run.err.empty() ? run.out : run.err;
  if (detail.size() > 2000) detail = detail.substr(detail.size() - 2000);
  return "vdirsyncer " + what + " ist gescheitert (Rückgabewert " + std::to_string(run.exitCode) + "):\n" +
         detail;
}

}  // namespace

std::string passwordFileRefusal(const fs::path& file) {
  // stat follows a symbolic link, so the checks judge the file it leads to.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return "Die Passwortdatei " + file.string() + " gibt es nicht.";
  if (!S_ISREG(st.st_mode)) return "Die Passwortdatei " + file.string() + " ist keine gewöhnliche Datei.";
  if (st.st_uid != ::getuid())
    return "Die Passwortdatei " + file.string() + " gehört nicht Ihnen; legen Sie eine eigene an.";
  // One bit for group or others is enough: 0640 & 077 leaves 040 and is refused, 0600 leaves 0.
  if (st.st_mode & 077)
    return "Die Passwortdatei " + file.string() +
           " dürfen auch andere lesen; erlauben Sie das Lesen nur sich selbst (chmod 600 " + file.string() +
           ").";
  if (::access(file.c_str(), R_OK) != 0)
    return "Die Passwortdatei " + file.string() + " lässt sich nicht lesen.";
  return {};
}

fs::path configFileOf(const PeerSettings& settings) { return settings.configDir / "config"; }

PeerResult preparePeer(const PeerSettings& s, const std::atomic<bool>* cancel) {
  for (const std::string* v : {&s.url, &s.user, &s.calendar})
    if (hasControl(*v))
      return {false, "Steuerzeichen in URL, Benutzer oder Kalender sind nicht erlaubt.", {}};
  if (s.url.rfind("http://", 0) != 0 && s.url.rfind("https://", 0) != 0)
    return {false, "Die URL muss mit http:// oder https:// beginnen: " + s.url, {}};
  // A password in the URL would stand in the config in the clear.
  const std::size_t host = s.url.find("://") + 3;
  // Runs to the first slash, or to the end when there is none; an @ in the path behind it is no
  // login and stays allowed.
  const std::string authority = s.url.substr(host, s.url.find('/', host) - host);
  if (authority.find('@') != std::string::npos)
    return {false,
            "Benutzer und Passwort gehören nicht in die URL; nennen Sie sie mit --benutzer und "
            "--passwort-datei.",
            {}};
  if (s.passwordCommand.empty())
    if (const std::string refusal = passwordFileRefusal(s.passwordFile); !refusal.empty())
      return {false, refusal, {}};
  if (const auto pw = readPassword(s, cancel); !pw || pw->empty())
    return {false,
            s.passwordCommand.empty() ? "Die Passwortdatei " + s.passwordFile.string() + " ist leer."
                                      : std::string("Im Schlüsselbund ist kein Passwort für diesen Zugang."),
            {}};
  PeerResult found = findCalendar(s, cancel);
  if (!found.ok) return found;
  std::error_code ec;
  for (const fs::path& dir : {s.configDir, s.statusDir, s.vdir}) {
    fs::create_directories(dir, ec);
    if (ec) return {false, dir.string() + " lässt sich nicht anlegen: " + ec.message(), {}};
  }
  ::chmod(s.configDir.c_str(), 0700);
  const std::string config = configText(s, found.collection);
  const fs::path file = configFileOf(s);
  const fs::path mark = s.configDir / "discovered";
  const auto old = readWhole(file);
  // The mark goes before the new config is written; a stop between the two then leads to another
  // discover, not to a config that only seems discovered.
  if (!old || *old != config) {
    (void)removeDurably(mark);
    if (!writeDurably(file, config, 0600)) return {false, file.string() + " lässt sich nicht schreiben.", {}};
  }
  const std::string hash = hashText(config);
  // The mark holds the hash of the config discover last succeeded with. It is written after the
  // run, so that a failed discover is repeated on the next call even though the config itself no
  // longer differs.
  if (const auto marked = readWhole(mark); !marked || *marked != hash) {
    const ProgramRun run = runCollecting({"vdirsyncer", "-c", file.string(), "discover", kPair}, "", cancel);
    if (run.exitCode != 0) return {false, peerError(run, "discover"), {}};
    if (!writeDurably(mark, hash, 0600)) return {false, mark.string() + " lässt sich nicht schreiben.", {}};
  }
  found.ok = true;
  return found;
}

PeerResult runPeer(const PeerSettings& s, bool emptied, const std::atomic<bool>* cancel) {
  std::vector<std::string> argv = {"vdirsyncer", "-c", configFileOf(s).string(), "sync"};
  if (emptied) argv.push_back("--force-delete");
  argv.push_back(kPair);
  const ProgramRun run = runCollecting(argv, "", cancel);
  if (run.exitCode != 0) return {false, peerError(run, "sync"), {}};
  return {true, {}, {}};
}

}  // namespace orbilo::appointments::sync
