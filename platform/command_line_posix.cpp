// Command-line arguments on POSIX: argv as it is.
#include "platform/command_line.h"

std::vector<std::string> commandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }
