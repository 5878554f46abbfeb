// Parses the command line and starts the front end it names.
#include "app/cli.h"

#include <CLI/CLI.hpp>

namespace bulwark {

int RunCli(int argc, char** argv) {
  CLI::App app{"Bulwark"};
  app.set_version_flag("--version", BULWARK_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  return 0;
}

}  // namespace bulwark
