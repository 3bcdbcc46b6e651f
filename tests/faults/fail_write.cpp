// Preloaded into parvela (LD_PRELOAD) by tests/faults/run_faults.sh to make
// one file operation fail the way a full disk or a racing process would.
// The fault is chosen through the environment, read by this library only:
//
//   PARVELA_FAULT_WRITE=N    every write() to the Nth file made by mkstemp(s)
//                            fails with ENOSPC
//   PARVELA_FAULT_STALL=N    every write() to the Nth file made by mkstemp(s)
//                            waits until the process is ended, so that the
//                            test can interrupt a run while it stages
//   PARVELA_FAULT_RENAME=N   the Nth rename() or renameat2() (which swaps a
//                            staged file with its target) fails with EIO
//   PARVELA_FAULT_VANISH=F   a file whose last path component is F is
//                            unlinked right before it is opened (open,
//                            open64 and their checked variants, fopen), as if
//                            another process removed it after the directory
//                            was listed
//
//   PARVELA_FAULT_CHANGE=F   when the first file is made by mkstemp(s), the
//                            file F gets one more byte, as if another program
//                            wrote it while the run went on
//   PARVELA_FAULT_NO_EXCHANGE=1  renameat2() cannot swap names (EINVAL), as
//                            on a file system without RENAME_EXCHANGE
//   PARVELA_FAULT_KILL=N     the process is killed outright (SIGKILL) as it
//                            makes its Nth counted call, before the call
//   PARVELA_FAULT_LOG=F      every counted call is appended to the file F as
//                            "<number> <call> <path or descriptor>"
//
// The counted calls are those that open, create, write, sync, rename, link
// or remove files, and the ones that set a file's mode or owner: the points
// at which killing a run could leave something behind. Standard output and
// standard error are not counted.
//
// Every fault that fires prints one line "fault: ..." on standard error, so
// the test can tell which file it hit and that it hit one at all.
//
// The definitions below replace the C library's own; the fortified inline
// wrappers of <fcntl.h> would clash with them.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : 0;
}

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

std::atomic<int> callsCounted{0};

// Counts one call; logs it, and kills the process at the chosen one.
void counted(const char* call, const char* what) {
  const int number = ++callsCounted;
  if (const char* log = std::getenv("PARVELA_FAULT_LOG")) {
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%d %s %s\n", number, call, what ? what : "-");
    const int descriptor = next<int (*)(const char*, int, ...)>("open")(log, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (descriptor >= 0 && length > 0) {
      next<ssize_t (*)(int, const void*, size_t)>("write")(descriptor, line,
                                                          static_cast<size_t>(length) < sizeof line ? length : sizeof line - 1);
      next<int (*)(int)>("close")(descriptor);
    }
  }
  if (number == setting("PARVELA_FAULT_KILL")) ::kill(::getpid(), SIGKILL);
}

void countedOnDescriptor(const char* call, int descriptor) {
  char text[16];
  std::snprintf(text, sizeof text, "fd%d", descriptor);
  counted(call, text);
}

int temporariesMade = 0;
int renamesMade = 0;
int failingDescriptor = -1;

int stallingDescriptor = -1;

int afterMkstemp(int descriptor, const char* name) {
  if (descriptor < 0) return descriptor;
  ++temporariesMade;
  const char* changed = std::getenv("PARVELA_FAULT_CHANGE");
  if (temporariesMade == 1 && changed && *changed) {
    const int other = next<int (*)(const char*, int, ...)>("open")(changed, O_WRONLY | O_APPEND, 0);
    if (other >= 0 && next<ssize_t (*)(int, const void*, size_t)>("write")(other, "x", 1) == 1)
      std::fprintf(stderr, "fault: %s changed by another program\n", changed);
    if (other >= 0) next<int (*)(int)>("close")(other);
  }
  if (temporariesMade == setting("PARVELA_FAULT_WRITE")) {
    failingDescriptor = descriptor;
    std::fprintf(stderr, "fault: writes to %s fail\n", baseName(name));
  }
  if (temporariesMade == setting("PARVELA_FAULT_STALL")) {
    stallingDescriptor = descriptor;
    std::fprintf(stderr, "fault: writes to %s stall\n", baseName(name));
  }
  return descriptor;
}

void vanishIfChosen(const char* path) {
  const char* chosen = std::getenv("PARVELA_FAULT_VANISH");
  if (chosen && *chosen && std::strcmp(baseName(path), chosen) == 0 && ::unlink(path) == 0)
    std::fprintf(stderr, "fault: %s removed before it was opened\n", path);
}

}  // namespace

extern "C" {

int mkstemp(char* name) {
  counted("mkstemp", name);
  return afterMkstemp(next<int (*)(char*)>("mkstemp")(name), name);
}
int mkstemp64(char* name) {
  counted("mkstemp", name);
  return afterMkstemp(next<int (*)(char*)>("mkstemp64")(name), name);
}
int mkstemps(char* name, int suffixLength) {
  counted("mkstemps", name);
  return afterMkstemp(next<int (*)(char*, int)>("mkstemps")(name, suffixLength), name);
}
int mkstemps64(char* name, int suffixLength) {
  counted("mkstemps", name);
  return afterMkstemp(next<int (*)(char*, int)>("mkstemps64")(name, suffixLength), name);
}

int fchmod(int descriptor, mode_t mode) {
  countedOnDescriptor("fchmod", descriptor);
  return next<int (*)(int, mode_t)>("fchmod")(descriptor, mode);
}
int fchown(int descriptor, uid_t owner, gid_t group) {
  countedOnDescriptor("fchown", descriptor);
  return next<int (*)(int, uid_t, gid_t)>("fchown")(descriptor, owner, group);
}
int fsync(int descriptor) {
  countedOnDescriptor("fsync", descriptor);
  return next<int (*)(int)>("fsync")(descriptor);
}
int fdatasync(int descriptor) {
  countedOnDescriptor("fdatasync", descriptor);
  return next<int (*)(int)>("fdatasync")(descriptor);
}
int syncfs(int descriptor) {
  countedOnDescriptor("syncfs", descriptor);
  return next<int (*)(int)>("syncfs")(descriptor);
}
int link(const char* from, const char* to) {
  counted("link", to);
  return next<int (*)(const char*, const char*)>("link")(from, to);
}
int unlink(const char* path) {
  counted("unlink", path);
  return next<int (*)(const char*)>("unlink")(path);
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
  if (descriptor > 2) countedOnDescriptor("write", descriptor);
  if (descriptor >= 0 && descriptor == failingDescriptor) {
    errno = ENOSPC;
    return -1;
  }
  if (descriptor >= 0 && descriptor == stallingDescriptor)
    for (;;) ::sleep(1);
  return next<ssize_t (*)(int, const void*, size_t)>("write")(descriptor, bytes, count);
}

int close(int descriptor) {
  if (descriptor == failingDescriptor) failingDescriptor = -1;
  return next<int (*)(int)>("close")(descriptor);
}

int rename(const char* from, const char* to) {
  counted("rename", to);
  if (++renamesMade == setting("PARVELA_FAULT_RENAME")) {
    std::fprintf(stderr, "fault: renaming %s to %s fails\n", baseName(from), baseName(to));
    errno = EIO;
    return -1;
  }
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned int flags) {
  counted("renameat2", to);
  if ((flags & RENAME_EXCHANGE) != 0 && setting("PARVELA_FAULT_NO_EXCHANGE") != 0) {
    errno = EINVAL;
    return -1;
  }
  if (++renamesMade == setting("PARVELA_FAULT_RENAME")) {
    std::fprintf(stderr, "fault: renaming %s to %s fails\n", baseName(from), baseName(to));
    errno = EIO;
    return -1;
  }
  return next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDirectory, from, toDirectory,
                                                                                     to, flags);
}

// open and open64 take a mode only when they may create a file.
#define MODE_ARGUMENT(flags, mode)                             \
  mode_t mode = 0;                                             \
  if ((flags) & (O_CREAT | O_TMPFILE)) {                       \
    va_list arguments;                                         \
    va_start(arguments, flags);                                \
    mode = static_cast<mode_t>(va_arg(arguments, int));        \
    va_end(arguments);                                         \
  }

int open(const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode)
  counted("open", path);
  vanishIfChosen(path);
  return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  MODE_ARGUMENT(flags, mode)
  counted("open", path);
  vanishIfChosen(path);
  return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

// The checked variants that fortified builds call instead (never with O_CREAT).
int __open_2(const char* path, int flags) {
  counted("open", path);
  vanishIfChosen(path);
  return next<int (*)(const char*, int)>("__open_2")(path, flags);
}
int __open64_2(const char* path, int flags) {
  counted("open", path);
  vanishIfChosen(path);
  return next<int (*)(const char*, int)>("__open64_2")(path, flags);
}

FILE* fopen(const char* path, const char* mode) {
  vanishIfChosen(path);
  return next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  vanishIfChosen(path);
  return next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
}

}  // extern "C"
