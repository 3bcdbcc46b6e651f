// UTF-8 <-> UTF-16 conversion with the system's own converters.
#include "platform/wide_text_windows.h"

#include <windows.h>

#include <climits>

std::wstring toWide(const std::string& text) {
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
  return wide;
}

std::string toUtf8(const wchar_t* text, std::size_t length) {
  if (length == 0 || length > INT_MAX) return std::string();
  const int wideLength = static_cast<int>(length);
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, wideLength, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

std::wstring toWidePath(const std::string& path) {
  std::wstring wide = toWide(path);
  if (wide.empty() || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  // A relative path counts against the limit with the current directory in
  // front of it, so the full path decides. Below the limit every form works
  // as it is (a directory needs room for an 8.3 name, hence less than
  // MAX_PATH); the extended form turns off "." and ".." and '/', so it is
  // made only where it is needed.
  constexpr std::size_t classicLimit = MAX_PATH - 12;
  // The call gives the length of the full path when it fits, else the room
  // it needs with its terminating zero.
  wchar_t fitting[MAX_PATH];
  const DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH, fitting, nullptr);
  if (length == 0) return wide;
  std::wstring full;
  if (length < MAX_PATH) {
    if (length < classicLimit) return wide;
    full.assign(fitting, length);
  } else {
    full.resize(length);
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return wide;
    full.resize(written);
  }
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}
