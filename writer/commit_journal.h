// The journal of a commit: what a run that is killed while it replaces its
// inputs leaves for the next run, so that the next run can put every file
// back into one consistent state.
//
// Every directory that holds files of a commit gets a journal, so that a
// run over any one of them finds it. Each lists the files of its own
// directory: for every file replaced, its path, the path of the staged
// replacement, and the size and CRC-32 of the old and of the new contents,
// which tell which side holds what. One of them, the primary, also lists the
// other journals, and once every file is replaced it is marked committed:
// before that mark the run is undone, after it the old files are removed.
//
// The text is line by line, fields separated by tabs, paths absolute and
// escaped (\\, \t, \n, \r), and ends with a line holding the CRC-32 of all
// before it, so that a journal cut short or damaged is never acted upon:
//
//   parvela commit journal 1
//   primary <path of the primary journal>
//   journal <path of another journal>          (primary only, any number)
//   file <old size> <old crc> <new size> <new crc> <path> <staged path>
//   end <crc of the lines above, 8 hex digits>
//   committed                                  (primary only, appended)
#ifndef PARVELA_WRITER_COMMIT_JOURNAL_H
#define PARVELA_WRITER_COMMIT_JOURNAL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The size and CRC-32 of a file's contents.
struct Fingerprint {
  uint64_t size = 0;
  uint32_t crc = 0;
  bool operator==(const Fingerprint& other) const { return size == other.size && crc == other.crc; }
  // Adds bytes that follow those already counted.
  void add(const uint8_t* bytes, size_t count);
};
Fingerprint fingerprintOf(const uint8_t* bytes, size_t count);

struct JournalFile {
  std::string target;  // the file replaced
  std::string staged;  // its staged replacement
  Fingerprint original;
  Fingerprint replacement;
};

struct Journal {
  std::string primary;
  std::vector<std::string> others;  // the primary's list of the other journals
  std::vector<JournalFile> files;
  bool committed = false;
};

// The text of a journal, without the committed mark.
std::string formatJournal(const Journal& journal);
// The mark appended to the primary journal once every file is replaced.
extern const char* const committedMark;
// Reads a journal's text; false, with the reason, when it is not a whole
// journal. A mark cut short counts as no mark: the run it belongs to had
// not yet committed.
bool parseJournal(const std::string& text, Journal& journal, std::string& problem);

#endif
