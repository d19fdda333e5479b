// orbilo-demo DIR: writes the demo appointment file "demo.dt" and the
// address file "adressen" into DIR, unless they are there already.
// --hilfe / --help show the usage; any other argument that begins with "-"
// is refused before anything is made ("--" ends the options, so a directory
// may begin with "-").
// Exit status: 0 done (made or kept) or help shown, 1 failure, 2 wrong usage.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "calendar/date_clock.h"
#include "store/access/message_sink.h"
#include "store/engine/store_engine.h"
#include "tools/orbilo-demo/demo_files.h"

namespace {

// The access layer's messages go to the terminal: there is no window here.
class StderrSink final : public orbilo::store::MessageSink {
 public:
  void showMessage(std::string_view utf8) override {
    std::fprintf(stderr, "orbilo-demo: %.*s\n", static_cast<int>(utf8.size()), utf8.data());
  }
};

constexpr const char* kUsage =
    "Aufruf: orbilo-demo VERZEICHNIS\n"
    "Legt in VERZEICHNIS die Beispiel-Termindatei demo.dt und die Adressdatei\n"
    "adressen an, sofern sie dort noch nicht liegen; vorhandene Dateien bleiben\n"
    "unverändert. Das Verzeichnis wird angelegt, wenn es fehlt.\n"
    "  --hilfe, --help   zeigt diese Hilfe\n"
    "  --                beendet die Optionen (für Verzeichnisse, die mit - beginnen)\n";

// What the command line asks for: the help, the directory, or a refusal.
struct Request {
  enum class Kind { Help, Make, Refuse } kind = Kind::Refuse;
  std::string directory;
  std::string problem;
};

Request parseArguments(int argc, char** argv) {
  Request request;
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--hilfe" || arg == "--help")) {
      request.kind = Request::Kind::Help;
      return request;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      request.problem = "unbekannte Option: " + arg;
      return request;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 1) {
    request.problem = operands.empty() ? "das Verzeichnis fehlt" : "nur ein Verzeichnis erwartet";
    return request;
  }
  request.kind = Request::Kind::Make;
  request.directory = operands.front();
  return request;
}

const char* outcomeText(orbilo::demo::FileOutcome o) {
  switch (o) {
    case orbilo::demo::FileOutcome::Created: return "angelegt";
    case orbilo::demo::FileOutcome::Kept: return "vorhanden, bleibt unverändert";
    case orbilo::demo::FileOutcome::Failed: break;
  }
  return "fehlgeschlagen";
}

}  // namespace

int main(int argc, char** argv) {
  const Request request = parseArguments(argc, argv);
  if (request.kind == Request::Kind::Help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (request.kind == Request::Kind::Refuse) {
    std::fprintf(stderr, "orbilo-demo: %s\n%s", request.problem.c_str(), kUsage);
    return 2;
  }
  const char* directory = request.directory.c_str();
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  // The store keeps short base names; work inside the directory.
  if (::chdir(directory) != 0) {
    std::fprintf(stderr, "orbilo-demo: Verzeichnis %s ist nicht erreichbar.\n", directory);
    return 1;
  }
  orbilo::store::StoreEngine engine;
  orbilo::calendar::SystemClock clock;
  StderrSink sink;
  const auto result = orbilo::demo::createDemoFiles(engine, sink, ".", clock);
  std::printf("demo.dt: %s\n", outcomeText(result.appointments));
  if (result.appointments != orbilo::demo::FileOutcome::Failed)
    std::printf("adressen.dt: %s\n", outcomeText(result.addresses));
  if (!result.ok()) {
    std::fprintf(stderr, "orbilo-demo: %s\n", result.error.c_str());
    return 1;
  }
  return 0;
}
