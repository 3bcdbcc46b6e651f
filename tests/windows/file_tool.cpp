// A small Windows helper for the tests that run parvela.exe under wine: it
// does to a file what another Windows program or the user would.
//
//   file_tool hold <file> <ready-file> <release-file>
//       opens <file> for reading and writing, sharing it for reading only
//       (not for deletion, so nobody can replace it), creates <ready-file>,
//       and keeps the file open until <release-file> exists (60 s at most)
//   file_tool lock <file> <ready-file> <release-file>
//       the same, sharing the file with nobody (nobody can read it either)
//   file_tool readonly <file>     sets the read-only attribute
//   file_tool attributes <file>   prints the attributes in hexadecimal
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  const bool hold = argc == 5 && std::wcscmp(argv[1], L"hold") == 0;
  if (hold || (argc == 5 && std::wcscmp(argv[1], L"lock") == 0)) {
    HANDLE held = CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE, hold ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "file_tool: cannot open the file to hold (error %lu)\n", GetLastError());
      return 1;
    }
    HANDLE ready = CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    for (int waited = 0; waited < 60000 && GetFileAttributesW(argv[4]) == INVALID_FILE_ATTRIBUTES; waited += 20)
      Sleep(20);
    CloseHandle(held);
    return 0;
  }
  if (argc == 3 && std::wcscmp(argv[1], L"readonly") == 0) {
    const DWORD attributes = GetFileAttributesW(argv[2]);
    return attributes != INVALID_FILE_ATTRIBUTES &&
                   SetFileAttributesW(argv[2], attributes | FILE_ATTRIBUTE_READONLY)
               ? 0
               : 1;
  }
  if (argc == 3 && std::wcscmp(argv[1], L"attributes") == 0) {
    const DWORD attributes = GetFileAttributesW(argv[2]);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 1;
    std::printf("%08lx\n", attributes);
    return 0;
  }
  std::fprintf(stderr, "usage: file_tool hold|lock <file> <ready> <release> | readonly <file> | attributes <file>\n");
  return 2;
}
