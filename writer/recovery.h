// Putting right what an earlier run left when it was killed outright (by
// SIGKILL, a power cut, a crash), before anything of this run is loaded.
//
// A run killed while it replaced its inputs left journals (see
// commit_journal.h): the run is undone when it had not yet committed, so
// that the tree is again what it was before that run, and finished (its old
// files removed) when it had. A run killed before its commit left only
// staged files and journals being written, which are removed. Nothing is
// changed when a journal does not match the files it lists.
#ifndef PARVELA_WRITER_RECOVERY_H
#define PARVELA_WRITER_RECOVERY_H

#include <string>
#include <vector>

#include "platform/directory_search.h"

struct Tidying {
  // Console lines, each ending in a newline: one per interrupted run put right.
  std::string text;
  // When not empty, the run stops with this error (and nothing was changed).
  std::string error;
  // Files left by runs killed before their commit, removed.
  int leftoversRemoved = 0;
  // The directory's entries changed: a listing taken before is stale.
  bool changed = false;
};

// Tidies one directory (its path up to and including the separator, "" for
// the current directory) before its class files are read. `listing` holds
// all its entries when the caller listed them already, else null.
Tidying tidyDirectory(const std::string& directory, const std::vector<DirectoryEntry>* listing);

#endif
