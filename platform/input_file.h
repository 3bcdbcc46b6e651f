// Reading one input file, on the operating system's own calls.
//
// Only a regular file is read, always as raw bytes (no text-mode
// translation), and opening never waits: a named pipe or a device under a
// class file's name is refused instead of blocking the run. The build picks
// input_file_posix.cpp or input_file_windows.cpp; names are UTF-8 text on
// every platform.
#ifndef PARVELA_PLATFORM_INPUT_FILE_H
#define PARVELA_PLATFORM_INPUT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  // Opens `name` for reading; false when it cannot be opened or is not a
  // regular file.
  bool open(const std::string& name);
  // The size of the file when it was opened (it may still grow or shrink).
  uint64_t size() const { return openedSize; }
  // Its time of last change when it was opened, in the system's own units:
  // compared with a later look at the file, it tells whether another
  // program wrote it meanwhile.
  int64_t modified() const { return openedModified; }
  // Reads up to `count` bytes; returns how many arrived, 0 at the end of
  // the file, -1 on an error.
  std::ptrdiff_t read(uint8_t* buffer, std::size_t count);
  // Reads up to `count` bytes from `offset` on, without moving the position
  // read() goes on from; returns as read() does. Archives are read this way.
  std::ptrdiff_t readAt(uint64_t offset, uint8_t* buffer, std::size_t count);
  void close();

 private:
  std::intptr_t handle = -1;
  uint64_t openedSize = 0;
  int64_t openedModified = 0;
};

#endif
