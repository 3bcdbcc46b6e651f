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
