// parvela: makes compiled Java class files smaller, in place.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "classfile/fatal.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
  try {
    // UTF-8 text on every platform (see platform/command_line.h).
    std::vector<std::string> arguments = commandLineArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return runParvela(static_cast<int>(arguments.size()), pointers.data());
  } catch (const std::bad_alloc&) {
    outOfMemory();
  } catch (const std::exception& failure) {
    fatal(failure.what());
  }
}
