// The files a run makes beside the files it replaces, and how they are
// known again. A run killed outright cannot remove what it made, so every
// such file has a shape that nothing else is likely to have, and only files
// of these shapes are ever removed as leftovers:
//
//   .<name>.parvela-<pid>-<6 letters>.new      a staged replacement of <name>
//   .<name>.parvela-<pid>-<6 letters>.old      the replaced <name>, kept until
//                                              the commit is complete
//   .parvela-commit-journal                    the journal of a commit
//   .parvela-commit-journal.<pid>-<6 letters>.tmp  a journal being written
#ifndef PARVELA_WRITER_OWN_FILES_H
#define PARVELA_WRITER_OWN_FILES_H

#include <string>

// The name of a journal, in every directory that holds files of a commit.
extern const char* const journalName;

// Splits a path into its directory part (with its trailing separator, ""
// when there is none) and its last component.
std::string directoryOf(const std::string& path);
std::string lastComponentOf(const std::string& path);

// What TemporaryFile::create takes for a staged replacement of `target`
// and for a journal being written in `directory`.
std::string stagedStem(const std::string& target);
extern const char* const stagedSuffix;
std::string journalStem(const std::string& directory);
extern const char* const journalSuffix;

// The name the replaced file keeps beside a staged file, until the commit is
// complete, where a second name is needed.
std::string secondNameOf(const std::string& staged);

// True for the last component of a staged file, a second name or a journal
// being written: what a run killed before its commit leaves behind.
bool isLeftoverName(const std::string& name);

#endif
