// orbilo-demo DIR: writes the demo appointment file "demo.dt" and the
// address file "adressen" into DIR, unless they are there already.
// Exit status: 0 done (made or kept), 1 failure, 2 wrong usage.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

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
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: orbilo-demo VERZEICHNIS\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  // The store keeps short base names; work inside the directory.
  if (::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "orbilo-demo: Verzeichnis %s ist nicht erreichbar.\n", argv[1]);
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
