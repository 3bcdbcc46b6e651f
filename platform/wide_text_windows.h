// Text at the Windows API boundary: the tool holds every path as UTF-8 and
// hands it to the "W" functions as UTF-16; names coming back are turned
// into UTF-8 again.
#ifndef PARVELA_PLATFORM_WIDE_TEXT_WINDOWS_H
#define PARVELA_PLATFORM_WIDE_TEXT_WINDOWS_H

#include <string>

std::wstring toWide(const std::string& text);
// A path for the W functions of the file system: a path too long for the
// classic limit of 260 characters is given in the extended form
// ("\\?\C:\...", "\\?\UNC\server\..."), which takes up to 32,767.
std::wstring toWidePath(const std::string& path);
std::string toUtf8(const wchar_t* text, std::size_t length);
inline std::string toUtf8(const std::wstring& text) { return toUtf8(text.data(), text.size()); }

#endif
