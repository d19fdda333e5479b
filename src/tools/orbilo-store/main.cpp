// orbilo-store: see tool.h for the commands.

#include <iostream>

#include "store/engine/store_engine.h"
#include "tools/orbilo-store/tool.h"

// Drops the program name from the arguments and returns the tool's result as the process exit
// status.
int main(int argc, char** argv) {
  orbilo::store::StoreEngine engine;
  const std::vector<std::string> args(argv + 1, argv + argc);
  return orbilo::storetools::runStoreTool(engine, args, {std::cin, std::cout, std::cerr});
}
