// InputFile on Windows: CreateFileW, which opens in binary (there is no
// text mode below the C runtime), sharing the file with every other
// opener, and refusing anything that is not a file on disk.
#include "platform/input_file.h"

#include <windows.h>

#include "platform/wide_text_windows.h"

namespace {
HANDLE asHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
}  // namespace

bool InputFile::open(const std::string& name) {
  close();
  const std::wstring wideName = toWidePath(name);
  if (wideName.empty()) return false;
  HANDLE file = CreateFileW(wideName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  LARGE_INTEGER fileSize;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(file, &fileSize)) {
    CloseHandle(file);
    return false;
  }
  handle = reinterpret_cast<std::intptr_t>(file);
  openedSize = static_cast<uint64_t>(fileSize.QuadPart);
  openedModified = static_cast<int64_t>((static_cast<uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                                        information.ftLastWriteTime.dwLowDateTime);
  return true;
}

std::ptrdiff_t InputFile::read(uint8_t* buffer, std::size_t count) {
  if (handle == -1) return -1;
  const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
  DWORD got = 0;
  if (!ReadFile(asHandle(handle), buffer, chunk, &got, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t InputFile::readAt(uint64_t offset, uint8_t* buffer, std::size_t count) {
  if (handle == -1) return -1;
  const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
  // On a handle opened for synchronous reading, the offset in OVERLAPPED
  // says where to read, and the call returns once the bytes are there.
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!ReadFile(asHandle(handle), buffer, chunk, &got, &at)) return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<std::ptrdiff_t>(got);
}

void InputFile::close() {
  if (handle != -1) CloseHandle(asHandle(handle));
  handle = -1;
  openedSize = 0;
}
