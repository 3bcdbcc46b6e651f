// InputFile on POSIX: open(2) with O_NONBLOCK, so that opening a named pipe
// returns at once, and fstat to refuse anything but a regular file; pread(2)
// for reads at an offset.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool InputFile::open(const std::string& name) {
  close();
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return false;
  }
  handle = descriptor;
  openedSize = static_cast<uint64_t>(status.st_size);
  openedModified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  return true;
}

std::ptrdiff_t InputFile::read(uint8_t* buffer, std::size_t count) {
  if (handle < 0) return -1;
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle), buffer, count);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

std::ptrdiff_t InputFile::readAt(uint64_t offset, uint8_t* buffer, std::size_t count) {
  if (handle < 0) return -1;
  for (;;) {
    const ssize_t got = ::pread(static_cast<int>(handle), buffer, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

void InputFile::close() {
  if (handle >= 0) ::close(static_cast<int>(handle));
  handle = -1;
  openedSize = 0;
}
