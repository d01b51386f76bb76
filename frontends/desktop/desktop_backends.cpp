// Handing a command line over to the drawing program.
#include "frontends/desktop/desktop_backends.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace skipline {

namespace {

// Finds the folder of the drawing program and executes it in place of this process, so the line
// after execv runs only on failure.
std::string ProgramDir() {
  namespace fs = std::filesystem;
  // An empty variable counts as unset; a set one is taken without looking for the program in it.
  if (const char* env = std::getenv("SKIPLINE_PROGRAM_DIR"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::exists(exe.parent_path() / kDrawingProgram, ec)) return exe.parent_path().string();
#ifdef SKIPLINE_BUILD_PROGRAM_DIR
  return SKIPLINE_BUILD_PROGRAM_DIR;
#else
  return ".";
#endif
}

}  // namespace

void RunDrawingProgram(char** argv, std::string& error) {
  const std::string path = ProgramDir() + "/" + kDrawingProgram;
  execv(path.c_str(), argv);
  error = "the drawing program " + path + " cannot be started (" + std::strerror(errno) + ")";
}

}  // namespace skipline
