#pragma once
// A test process runs inside a fresh temporary directory: it becomes the
// working directory, and HOME and the XDG directories point into it, so no
// test reads or writes the user's files and tests never see each other's.

#include <filesystem>
#include <string>

namespace orbilo::testing {

// Creates the sandbox and changes into it. Called once by the test mains,
// before anything else runs.
void enterSandbox();

// The sandbox root (the working directory at start).
const std::filesystem::path& sandboxRoot();

// A fresh empty directory inside the sandbox, for one test.
std::filesystem::path freshDirectory(const std::string& hint = "t");

// Where the source tree and the build tree live (for fixtures, scripts and
// the programs under test).
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

// True for the run in which CTest only asks for the test names: no sandbox is
// made for it.
bool isListingTests(int argc, char** argv);

}  // namespace orbilo::testing
