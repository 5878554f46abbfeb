// Entry point of the bulwark executable.
#include "app/cli.h"

int main(int argc, char** argv) { return bulwark::RunCli(argc, argv); }
