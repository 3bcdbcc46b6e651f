// Command-line arguments on Windows: the UTF-16 command line, split by the
// system's own rules and converted to UTF-8. The C runtime's argv is used
// only if the system cannot split the line.
#include <windows.h>
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/wide_text_windows.h"

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(wide[i], wcslen(wide[i])));
  LocalFree(wide);
  return arguments;
}
