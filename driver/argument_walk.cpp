#include "driver/argument_walk.h"

#include <algorithm>

#include "archive/byte_source.h"
#include "archive/class_archive.h"
#include "archive/entry_codec.h"
#include "classfile/class_stream.h"
#include "writer/commit_journal.h"
#include "writer/recovery.h"

namespace {

// Thrown to leave the walk after a step that ends the run.
struct Stopped {};

void fail(const std::function<void(WalkStep)>& take, const std::string& message) {
  WalkStep step;
  step.kind = WalkStep::Kind::failure;
  step.path = message;
  take(std::move(step));
  throw Stopped();
}

// Opens the archive at `path` and hands on its classes. Returns what it met
// for the argument's count: 1, since an archive stands for itself like a
// directory, whose warning when it holds no class is its own.
int walkArchive(const std::string& path, const std::function<void(WalkStep)>& take) {
  FileSource source;
  if (!source.open(path)) {
    WalkStep step;
    step.kind = WalkStep::Kind::classFile;
    step.path = path;
    step.readable = false;
    take(std::move(step));
    return 1;
  }
  // One per archive, not one per thread: mingw-w64's runtime may run a
  // thread_local's destructor over memory it has already let go of, and
  // this one frees zlib's state.
  EntryInflater inflater;
  auto archive = std::make_shared<ClassArchive>();
  const std::string problem = readClassArchive(source, path, *archive, inflater);
  if (!problem.empty()) fail(take, problem);
  WalkStep opened;
  // The file as it was read, by which the staging notices a change made
  // to it meanwhile: read through once more for its fingerprint.
  Fingerprint fingerprint;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[1 << 20]);
  for (uint64_t at = 0; at < source.size();) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(1 << 20, source.size() - at));
    if (!source.readAt(at, buffer.get(), count)) fail(take, "Could not read " + path);
    fingerprint.add(buffer.get(), count);
    at += count;
  }
  opened.checksum = fingerprint.crc;
  opened.modified = source.modified();
  if (archive->leftUnchanged) {
    opened.kind = WalkStep::Kind::leftUnchanged;
    opened.path = path;
    take(std::move(opened));
    return 1;
  }
  if (archive->classEntries.empty()) {
    opened.kind = WalkStep::Kind::nothingFound;
    opened.path = path;
    take(std::move(opened));
    return 1;
  }
  opened.kind = WalkStep::Kind::archive;
  opened.archive = archive;
  take(std::move(opened));
  for (size_t entry : archive->classEntries) {
    WalkStep step;
    step.kind = WalkStep::Kind::classFile;
    const std::string entryPath = archive->entryPath(entry);
    step.path = entryPath.substr(0, entryPath.size() - 6);
    step.suffix = entryPath.substr(entryPath.size() - 6);
    step.readable = true;
    const std::string unreadable = readEntry(source, *archive, entry, inflater, step.bytes);
    if (!unreadable.empty()) fail(take, unreadable);
    step.size = static_cast<size_t>(archive->directory.entries[entry].size);
    step.archive = archive;
    step.entry = entry;
    take(std::move(step));
  }
  return 1;
}

}  // namespace

ArgumentWalk::ArgumentWalk(std::function<void(WalkStep)> take) : take(std::move(take)) {
  tidy = tidyingEachDirectory([this](const Tidying& result) {
    leftovers += result.leftoversRemoved;
    if (result.text.empty() && result.error.empty()) return;
    WalkStep step;
    step.kind = WalkStep::Kind::tidied;
    step.text = result.text;
    step.error = result.error;
    this->take(std::move(step));
    // Nothing more is read: the run ends with the error.
    if (!result.error.empty()) throw Stopped();
  });
}

bool ArgumentWalk::walk(const std::string& argument) {
  WalkStep done;
  done.path = argument;
  leftovers = 0;
  try {
    done.count = forEachClassFile(
        trimmedPath(argument),
        [&](const std::string& classPath, const std::string& suffix) {
          WalkStep step;
          step.kind = WalkStep::Kind::classFile;
          step.path = classPath;
          step.suffix = suffix;
          step.readable = ClassStream::readWhole(classPath + suffix, step.bytes, step.size, &step.modified);
          if (step.readable) step.checksum = fingerprintOf(step.bytes.get(), step.size).crc;
          take(std::move(step));
        },
        [&](const std::string& pattern) {
          WalkStep step;
          step.kind = WalkStep::Kind::nothingFound;
          step.path = pattern;
          take(std::move(step));
        },
        tidy, [&](const std::string& archivePath) { return walkArchive(archivePath, take); });
  } catch (const Stopped&) {
    return false;
  }
  done.leftovers = leftovers;
  take(std::move(done));
  return true;
}
