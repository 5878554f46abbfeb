// The command line of the bulwark executable.
#pragma once

namespace bulwark {
int RunCli(int argc, char** argv);
}
