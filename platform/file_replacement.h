// The file-system steps of replacing a file safely, on the operating
// system's own calls; the writer (writer/staged_output.cpp) strings them
// together into an all-or-nothing replacement of every output of a run.
//
// A replacement is written to a temporary file beside its target, carries
// over what the replaced file keeps (permission bits and owner on POSIX,
// the read-only and other attributes on Windows) and is then renamed over
// the target in one step. The build picks file_replacement_posix.cpp or
// file_replacement_windows.cpp; names are UTF-8 text on every platform.
#ifndef PARVELA_PLATFORM_FILE_REPLACEMENT_H
#define PARVELA_PLATFORM_FILE_REPLACEMENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a replacement keeps of the file it replaces.
struct KeptProperties {
  uint32_t mode = 0;   // POSIX permission bits, or the Windows file attributes
  uint32_t owner = 0;  // POSIX user and group; unused on Windows
  uint32_t group = 0;
};

struct ReplacementTarget {
  std::string name;        // the file finally designated: links resolved
  bool exists = false;
  bool mayReplace = true;  // false when the user may not write the file
  KeptProperties kept;
  uint64_t size = 0;       // as InputFile gives them
  int64_t modified = 0;
};

// Looks up the file that writing `fileName` should replace. A symbolic link
// leads to its destination, so that the link itself stays in place.
ReplacementTarget findReplacementTarget(const std::string& fileName);

// A new file, named `stem` + six random letters and digits + `suffix`.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Creates the file empty and new (never opening an existing one); false
  // when it cannot be created.
  bool create(const std::string& stem, const std::string& suffix);
  const std::string& name() const { return fileName; }
  // Appends `count` bytes; false when the write fails.
  bool write(const uint8_t* bytes, std::size_t count);
  // Gives the file the properties it keeps and closes it, on Windows having
  // put its data on disk (on POSIX syncFileSystems does it for all files at
  // once); false when the close fails.
  bool close(const ReplacementTarget& target);
  // write, then close.
  bool writeAndClose(const std::vector<uint8_t>& bytes, const ReplacementTarget& target) {
    const bool written = write(bytes.data(), bytes.size());
    return close(target) && written;
  }

 private:
  std::string fileName;
  std::intptr_t handle = -1;
};

enum class SecondName { made, noSuchFile, failed };
// Gives the existing file `existing` the additional name `extra` (a hard
// link, or a copy where the file system has no links), so that it can be
// put back after `existing` has been replaced.
SecondName makeSecondName(const std::string& existing, const std::string& extra);

// Renames `from` over `to` in one step, replacing `to` if it exists.
bool replaceFile(const std::string& from, const std::string& to);

enum class Exchange { made, unsupported, failed };
// Swaps the names of the existing files `from` and `to` in one step, so
// that `from` then names the file `to` named: a replacement and a second
// name for the replaced file in one call. `unsupported` when the system or
// the file system cannot, or `to` does not exist (replaceFile and
// makeSecondName then serve).
Exchange exchangeFiles(const std::string& from, const std::string& to);

// Holds back the user's interrupts (onInterrupt) from the thread that makes
// it while it exists, so that a step that must not stop halfway runs to its
// end first (and so that a helper thread never runs the cleanup).
class InterruptsHeld {
 public:
  InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
  ~InterruptsHeld();
};

// Puts back on a file restored from its second name what replacing its
// other name may have taken off it: on Windows the read-only attribute,
// which all names of a file share and which has to come off for the
// replacement. Nothing is lost that way on POSIX.
void restoreKeptProperties(const std::string& name, const KeptProperties& kept);

// Removes a file, read-only or not; nothing happens when it does not exist.
// On POSIX it calls only what a signal handler may call.
void removeFile(const std::string& name);

// Puts on stable storage everything written so far to the file systems
// that hold the given directories, names and removals included: syncfs(2)
// once per file system on Linux. On Windows each staged file was flushed as
// it was closed and every rename writes through, so nothing is left to do.
// False when the system reports that data could not be written.
bool syncFileSystems(const std::vector<std::string>& directories);

// Appends `text` to the existing file `name` and waits until it is on
// stable storage; false when any step fails.
bool appendDurably(const std::string& name, const std::string& text);

// True when something exists under `name` (a dangling link too).
bool fileExists(const std::string& name);

// True when this process may create and remove files in `directory`.
bool mayWriteIn(const std::string& directory);

// `name` made absolute against the current directory.
std::string absolutePath(const std::string& name);

// This process's identifier, which the names of its temporary files carry.
unsigned long processId();

// Runs `cleanup` when the user interrupts the process (a signal on POSIX, a
// console control event on Windows), then lets the process end as it would
// have without it.
void onInterrupt(void (*cleanup)());

#endif
