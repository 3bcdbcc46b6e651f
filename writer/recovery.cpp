/*
 * Reads an interrupted commit's journals and works out, from what each listed file holds now,
 * whether to undo or finish that commit. No file is changed until every file has been checked.
 * Recovery::run loads the journal it found, follows it to the primary journal and the other
 * journals that one names, and plans one Step per file. It then checks that every directory
 * involved is writable, carries out the steps, and removes the journals with the primary last.
 * tidyDirectory lists a directory's hidden files, runs a Recovery when the journal is there, and
 * then removes leftover names.
 */
#include "writer/recovery.h"

#include <memory>
#include <set>

#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "writer/commit_journal.h"
#include "writer/own_files.h"

namespace {

// Reads in 64 KiB chunks until read returns 0. A negative return is a failure and leaves text
// partly filled.
bool readWholeFile(const std::string& name, std::string& text) {
  InputFile file;
  if (!file.open(name)) return false;
  text.clear();
  char buffer[65536];
  for (;;) {
    const std::ptrdiff_t got = file.read(reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(buffer, static_cast<size_t>(got));
  }
}

// What a file named in a journal holds now.
enum class Content { missing, original, replacement, both, other };

// A file is matched by size and CRC against the journal's original and replacement. Size is
// checked first, so a file of neither size is reported as other without being read. A file that
// exists but cannot be opened is also other, which makes plan refuse.
Content contentOf(const std::string& name, const JournalFile& file) {
  if (!fileExists(name)) return Content::missing;
  InputFile input;
  if (!input.open(name)) return Content::other;
  if (input.size() != file.original.size && input.size() != file.replacement.size) return Content::other;
  Fingerprint found;
  uint8_t buffer[65536];
  for (;;) {
    const std::ptrdiff_t got = input.read(buffer, sizeof buffer);
    if (got < 0) return Content::other;
    if (got == 0) break;
    found.add(buffer, static_cast<size_t>(got));
  }
  const bool isOriginal = found == file.original, isReplacement = found == file.replacement;
  if (isOriginal && isReplacement) return Content::both;
  if (isOriginal) return Content::original;
  if (isReplacement) return Content::replacement;
  return Content::other;
}

// A file matching both fingerprints counts as holding either content.
bool holdsOriginal(Content c) { return c == Content::original || c == Content::both; }
bool holdsReplacement(Content c) { return c == Content::replacement || c == Content::both; }

// What recovery does to one file of a journal, decided before anything is
// changed.
struct Step {
  // Points into a Journal held in Recovery::journals. Steps are built only after that vector stops
  // growing, so the pointer stays valid.
  const JournalFile* file = nullptr;
  std::string secondName;
  enum class PutBack { no, fromStaged, fromSecondName } putBack = PutBack::no;
  bool removeStaged = false;
  bool removeSecondName = false;
};

struct LoadedJournal {
  std::string name;
  Journal journal;
};

class Recovery {
 public:
  // found is stored absolute, so messages name it in full and load can tell it apart from the
  // other journals by comparing names.
  explicit Recovery(const std::string& found) : found(absolutePath(found)) {}
  // Fills `result`; true when the run may go on.
  void run(Tidying& result);

 private:
  bool load(const std::string& name, LoadedJournal& loaded);
  bool plan(const JournalFile& file);
  bool fail(const std::string& reason);

  std::string found;
  std::string error;
  // Undo (false) or finish (true) the interrupted run; with no primary
  // journal, only files no step of the commit touched are set right.
  bool committed = false;
  // Set when the primary named by the found journal does not exist. journals then holds only the
  // found journal.
  bool primaryMissing = false;
  std::vector<LoadedJournal> journals;
  std::vector<Step> steps;
};

// Each call overwrites error, and run copies it into result.error. It always returns false, so
// callers can return it directly.
bool Recovery::fail(const std::string& reason) {
  error = "Cannot recover the interrupted run recorded in " + found + ": " + reason;
  return false;
}

bool Recovery::load(const std::string& name, LoadedJournal& loaded) {
  loaded.name = name;
  std::string text, problem;
  if (!readWholeFile(name, text)) return fail("cannot read " + name);
  if (!parseJournal(text, loaded.journal, problem))
    return fail((name == found ? std::string("it") : name) + " is cut short or damaged");
  return true;
}

bool Recovery::plan(const JournalFile& file) {
  Step step;
  step.file = &file;
  step.secondName = secondNameOf(file.staged);
  const Content target = contentOf(file.target, file);
  const Content staged = contentOf(file.staged, file);
  const Content second = contentOf(step.secondName, file);
  // The staged name may hold only the original or the replacement, and the second name only the
  // original. Anything else means another program changed it, so recovery refuses.
  if (staged == Content::other) return fail(file.staged + " has changed");
  if (second == Content::other || second == Content::replacement) return fail(step.secondName + " has changed");
  // Whatever is under the staged or second name is removed once recovery goes ahead.
  step.removeStaged = staged != Content::missing;
  step.removeSecondName = second != Content::missing;

  if (primaryMissing) {
    // Only a commit that never began, or one that ended, can be told apart
    // without the primary journal's mark.
    const bool untouched = holdsOriginal(target) && staged != Content::original;
    if ((step.removeStaged || step.removeSecondName) && !untouched)
      return fail("its primary journal " + journals.front().journal.primary + " is missing");
  } else if (committed) {
    // A committed run is finished only when the target already holds the replacement; the old file
    // under either name is then removed.
    if (!holdsReplacement(target)) return fail(file.target + (target == Content::missing ? " is missing" : " has changed"));
  } else if (!holdsOriginal(target)) {
    if (target != Content::replacement) return fail(file.target + (target == Content::missing ? " is missing" : " has changed"));
    // An uncommitted run whose target holds the replacement is undone. The original comes from the
    // staged name after a swap, or otherwise from the second name.
    if (staged == Content::original) {
      step.putBack = Step::PutBack::fromStaged;
    } else if (second == Content::original) {
      step.putBack = Step::PutBack::fromSecondName;
    } else {
      return fail("the old contents of " + file.target + " are gone");
    }
  } else if (staged == Content::original) {
    return fail(file.staged + " has changed");
  }
  // Only steps that change something are kept, so the counts in the final line count real work.
  if (step.putBack != Step::PutBack::no || step.removeStaged || step.removeSecondName) steps.push_back(step);
  return true;
}

void Recovery::run(Tidying& result) {
  LoadedJournal first;
  if (!load(found, first)) {
    result.error = error;
    return;
  }
  const std::string primary = first.journal.primary;
  primaryMissing = !fileExists(primary);
  if (primaryMissing) {
    journals.push_back(std::move(first));
  } else {
    LoadedJournal loaded;
    if (!load(primary, loaded)) {
      result.error = error;
      return;
    }
    committed = loaded.journal.committed;
    // Copied before loaded is moved into journals.
    const std::vector<std::string> others = loaded.journal.others;
    journals.push_back(std::move(loaded));
    // The other journals: those removed by a cleanup that was itself cut
    // short had nothing left to do.
    for (const std::string& other : others) {
      // A missing other journal is skipped rather than refused.
      if (!fileExists(other)) continue;
      LoadedJournal next;
      if (!load(other, next)) {
        result.error = error;
        return;
      }
      journals.push_back(std::move(next));
    }
  }

  for (const LoadedJournal& loaded : journals)
    for (const JournalFile& file : loaded.journal.files)
      if (!plan(file)) {
        result.error = error;
        return;
      }
  // Every target's directory and every journal's directory must be writable before anything
  // changes. A permission problem then refuses with the tree left as it was.
  std::set<std::string> directories;
  for (const Step& step : steps) directories.insert(directoryOf(step.file->target));
  for (const LoadedJournal& loaded : journals) directories.insert(directoryOf(loaded.name));
  for (const std::string& directory : directories)
    if (!mayWriteIn(directory)) {
      std::string shown = directory.empty() ? std::string(".") : directory;
      // The current directory is shown as "." and a trailing separator is dropped, so "sub/" is
      // shown as "sub".
      if (shown.size() > 1 && isPathSeparator(shown.back())) shown.pop_back();
      fail("cannot write in " + shown);
      result.error = error;
      return;
    }

  // Each step leaves the files in a state that a second recovery, should
  // this one be killed too, reads the same way.
  int putBack = 0, removedOld = 0;
  for (const Step& step : steps) {
    const JournalFile& file = *step.file;
    if (step.putBack == Step::PutBack::fromStaged) {
      // Where exchangeFiles is unsupported, replaceFile puts the staged original at the target
      // name instead. Any failure stops recovery with the steps already done left in place.
      const Exchange swapped = exchangeFiles(file.staged, file.target);
      if (swapped == Exchange::failed || (swapped == Exchange::unsupported && !replaceFile(file.staged, file.target))) {
        fail("cannot write " + file.target);
        result.error = error;
        return;
      }
      ++putBack;
    } else if (step.putBack == Step::PutBack::fromSecondName) {
      // Moving the second name over the target uses that name up, which is why it is not removed
      // below.
      if (!replaceFile(step.secondName, file.target)) {
        fail("cannot write " + file.target);
        result.error = error;
        return;
      }
      ++putBack;
    }
    // Counts steps, not files: a step with an old file under either name adds one.
    if (committed && (step.removeStaged || step.removeSecondName)) ++removedOld;
    if (step.removeStaged) removeFile(file.staged);
    if (step.removeSecondName && step.putBack != Step::PutBack::fromSecondName) removeFile(step.secondName);
  }
  // The primary journal goes last: while it exists, the others that remain
  // are read through it.
  for (size_t i = journals.size(); i-- > 0;) removeFile(journals[i].name);

  // The line names the primary journal's directory without its trailing separator.
  std::string directory = directoryOf(journals.front().journal.primary);
  if (directory.size() > 1) directory.pop_back();
  if (committed)
    result.text += "Finished removing " + std::to_string(removedOld) + " old files of an interrupted run in " +
                   directory + "\n";
  else
    result.text += "Restored " + std::to_string(putBack) + " files of an interrupted run in " + directory + "\n";
  result.changed = true;
}

// Collects only hidden names, through the ".*" pattern, and skips directories. names stays empty
// when the search cannot start.
void listOwnFiles(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DirectorySearch search;
  if (!search.start(directory + ".*")) return;
  do {
    if (!search.entry().isDirectory) names.push_back(search.entry().name);
  } while (search.next());
}

}  // namespace

Tidying tidyDirectory(const std::string& directory, const std::vector<DirectoryEntry>* listing) {
  Tidying result;
  std::vector<std::string> names;
  if (listing != nullptr) {
    for (const DirectoryEntry& entry : *listing)
      if (!entry.isDirectory && entry.name[0] == '.') names.push_back(entry.name);
  } else {
    listOwnFiles(directory, names);
  }
  bool journalFound = false, leftoverFound = false;
  for (const std::string& name : names) {
    journalFound = journalFound || name == journalName;
    leftoverFound = leftoverFound || isLeftoverName(name);
  }
  if (journalFound) {
    // A recovery that refuses returns at once, so no leftover is removed beside a journal that
    // could not be read or matched.
    Recovery(directory + journalName).run(result);
    if (!result.error.empty()) return result;
    // Recovery changed the directory, so it is listed again. leftoverFound is forced true so the
    // fresh names are scanned.
    listOwnFiles(directory, names);
    leftoverFound = true;
  }
  if (!leftoverFound) return result;
  for (const std::string& name : names) {
    if (!isLeftoverName(name)) continue;
    // Each name that matches a leftover shape is removed and counted.
    removeFile(directory + name);
    ++result.leftoversRemoved;
    result.changed = true;
  }
  return result;
}
