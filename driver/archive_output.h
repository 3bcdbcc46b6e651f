// Pass 3's side of the archives: the classes loaded from an archive are
// written into a new copy of it instead of into files of their own.
//
// An archive is written while its classes are serialized: once the first
// of them comes out changed, the archive goes to the staging thread as one
// staged file whose writer (archive/zip_writer.h) copies the archive's
// entries from the original and takes each class from a bounded feed as
// the first thread hands it over, deflating it there (or already deflated
// by the first thread when the feed backs up, so that both threads deflate).
// So neither the archive nor its new classes are ever held in memory whole.
// An archive whose classes all come out the same is not written at all.
//
// This relies on the registry holding each archive's classes one after the
// other in the order of their entries, which loading gives; an archive
// whose classes are not so (or a run without a second thread) is written
// only after its last class, from its classes deflated and kept meanwhile.
#ifndef PARVELA_DRIVER_ARCHIVE_OUTPUT_H
#define PARVELA_DRIVER_ARCHIVE_OUTPUT_H

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/registry.h"
#include "writer/staging_worker.h"

class ClassFile;
class ArchiveSession;

class ArchiveOutput {
 public:
  // Plans the writing of every archive whose classes are registered.
  // `listingLevel` decides whether each written archive gets its size line.
  ArchiveOutput(StagingWorker& worker, int listingLevel);
  ArchiveOutput(const ArchiveOutput&) = delete;
  ArchiveOutput& operator=(const ArchiveOutput&) = delete;
  ~ArchiveOutput();

  // Takes the written class of an archive (the job's bytes and its listing
  // text) instead of a file of its own. Returns the listing text that is
  // not yet on its way to the console, since the archive may still come out
  // unchanged: the caller prints it in its place.
  std::string add(const ClassOrigin& origin, StagingJob job);
  // After the last class: every archive has been handed to the staging.
  void finish();

 private:
  static void beforeFatal(std::string& message);

  struct Codecs;
  StagingWorker& worker;
  int listingLevel;
  std::unique_ptr<Codecs> codecs;
  std::unordered_map<const ClassArchive*, std::unique_ptr<ArchiveSession>> sessions;
  void (*previousPrelude)(std::string&) = nullptr;
};

#endif
