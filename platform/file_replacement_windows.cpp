// File replacement on Windows: CreateFileW(CREATE_NEW) beside the target,
// flushed with FlushFileBuffers before it is closed, the replaced file's
// attributes (read-only, hidden, system, archive, not
// indexed) set on the replacement, CreateHardLinkW for the second name
// (CopyFileW where the file system has no links) and
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) for the
// replacement; a console control handler runs the cleanup. A file that
// another process holds open without FILE_SHARE_DELETE cannot be replaced:
// the move fails and the writer undoes the run.
#include <windows.h>

#include "platform/file_replacement.h"
#include "platform/wide_text_windows.h"

namespace {

constexpr DWORD keptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE asHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

bool isMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The file a symbolic link finally designates, as a path the W functions take.
std::string resolveLinks(const std::string& fileName) {
  HANDLE file = CreateFileW(toWidePath(fileName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fileName;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  if (length >= resolved.size()) {
    resolved.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  }
  CloseHandle(file);
  if (length == 0 || length >= resolved.size()) return fileName;
  resolved.resize(length);
  return toUtf8(resolved);
}

// A read-only file can be neither replaced nor deleted: such steps are
// retried once with the attribute taken off, and it is put back when the
// retry fails too.
template <typename Step>
bool evenIfReadOnly(const std::wstring& name, Step step) {
  if (step()) return true;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return false;
  if (!SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
  if (step()) return true;
  SetFileAttributesW(name.c_str(), attributes);
  return false;
}

uint32_t nextRandom() {
  static uint32_t state = GetCurrentProcessId() * 2654435761u ^ static_cast<uint32_t>(GetTickCount64());
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

void (*interruptCleanup)() = nullptr;

BOOL WINAPI onConsoleEvent(DWORD) {
  if (interruptCleanup) interruptCleanup();
  return FALSE;  // the next handler, by default the one that ends the process
}

}  // namespace

ReplacementTarget findReplacementTarget(const std::string& fileName) {
  ReplacementTarget target;
  target.name = fileName;
  DWORD attributes = GetFileAttributesW(toWidePath(fileName).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    target.name = resolveLinks(fileName);
    attributes = GetFileAttributesW(toWidePath(target.name).c_str());
  }
  target.exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (target.exists) target.kept.mode = attributes & keptAttributes;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (target.exists && GetFileAttributesExW(toWidePath(target.name).c_str(), GetFileExInfoStandard, &data)) {
    target.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    target.modified = static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                           data.ftLastWriteTime.dwLowDateTime);
  }
  return target;
}

TemporaryFile::~TemporaryFile() {
  if (handle != -1) CloseHandle(asHandle(handle));
}

bool TemporaryFile::create(const std::string& stem, const std::string& suffix) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem;
    for (int i = 0; i < 6; ++i) candidate += letters[nextRandom() % (sizeof letters - 1)];
    candidate += suffix;
    // Shared for deletion, so that an interrupt can remove it while open.
    HANDLE file = CreateFileW(toWidePath(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      fileName = std::move(candidate);
      handle = reinterpret_cast<std::intptr_t>(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool TemporaryFile::write(const uint8_t* bytes, std::size_t count) {
  if (handle == -1) return false;
  HANDLE file = asHandle(handle);
  while (count > 0) {
    const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD done = 0;
    if (!WriteFile(file, bytes, chunk, &done, nullptr) || done == 0) return false;
    bytes += done;
    count -= done;
  }
  return true;
}

bool TemporaryFile::close(const ReplacementTarget& target) {
  if (handle == -1) return false;
  HANDLE file = asHandle(handle);
  handle = -1;
  // Windows has no call that syncs a whole volume for a user: each staged
  // file reaches the disk before it is closed.
  const bool flushed = FlushFileBuffers(file) != 0;
  const bool closed = CloseHandle(file) != 0 && flushed;
  if (closed && target.exists && target.kept.mode != 0) SetFileAttributesW(toWidePath(fileName).c_str(), target.kept.mode);
  return closed;
}

SecondName makeSecondName(const std::string& existing, const std::string& extra) {
  const std::wstring from = toWidePath(existing), to = toWidePath(extra);
  // A file that another process holds open without sharing it for deletion
  // cannot be replaced, and a second name given to it could not be removed
  // again: such a file is refused before it gets one.
  HANDLE probe = CreateFileW(from.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return isMissing(GetLastError()) ? SecondName::noSuchFile : SecondName::failed;
  CloseHandle(probe);
  if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return SecondName::made;
  if (isMissing(GetLastError())) return SecondName::noSuchFile;
  if (CopyFileW(from.c_str(), to.c_str(), TRUE)) return SecondName::made;
  return isMissing(GetLastError()) ? SecondName::noSuchFile : SecondName::failed;
}

bool replaceFile(const std::string& from, const std::string& to) {
  const std::wstring source = toWidePath(from), destination = toWidePath(to);
  return evenIfReadOnly(destination, [&] {
    return MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
}

// Windows has no call that swaps two names; the second name and the
// replacement are two steps there.
Exchange exchangeFiles(const std::string&, const std::string&) { return Exchange::unsupported; }

// Without the swap, a replaced file keeps a second name of its own, which
// the interrupt's cleanup leaves alone: nothing needs holding back.
InterruptsHeld::InterruptsHeld() {}
InterruptsHeld::~InterruptsHeld() {}

void restoreKeptProperties(const std::string& name, const KeptProperties& kept) {
  if (kept.mode != 0) SetFileAttributesW(toWidePath(name).c_str(), kept.mode);
}

void removeFile(const std::string& name) {
  const std::wstring wideName = toWidePath(name);
  evenIfReadOnly(wideName, [&] { return DeleteFileW(wideName.c_str()) != 0; });
}

bool syncFileSystems(const std::vector<std::string>&) { return true; }

bool appendDurably(const std::string& name, const std::string& text) {
  HANDLE file = CreateFileW(toWidePath(name).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool written = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
                       done == text.size() && FlushFileBuffers(file);
  return CloseHandle(file) != 0 && written;
}

bool fileExists(const std::string& name) {
  return GetFileAttributesW(toWidePath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Windows keeps no write permission on a directory that could be looked up
// cheaply; a step that is refused fails on its own and is retried by the
// next run.
bool mayWriteIn(const std::string&) { return true; }

std::string absolutePath(const std::string& name) {
  const std::wstring wide = toWide(name);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return name;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return name;
  full.resize(length);
  return toUtf8(full);
}

unsigned long processId() { return GetCurrentProcessId(); }

void onInterrupt(void (*cleanup)()) {
  interruptCleanup = cleanup;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}
