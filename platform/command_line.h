// The command-line arguments as UTF-8 text. On Windows they are read as
// UTF-16 from the system (CommandLineToArgvW), so that paths outside the
// console's code page arrive intact; on POSIX they are the bytes of argv.
#ifndef PARVELA_PLATFORM_COMMAND_LINE_H
#define PARVELA_PLATFORM_COMMAND_LINE_H

#include <string>
#include <vector>

// The program's arguments, argument 0 included.
std::vector<std::string> commandLineArguments(int argc, char** argv);

#endif
