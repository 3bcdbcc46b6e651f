#include "driver/driver.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <strings.h>

#include "classfile/class_file.h"
#include "classfile/constant_store.h"
#include "classfile/name_table.h"
#include "classfile/fatal.h"
#include "classfile/keep_rules.h"
#include "classfile/listing.h"
#include "driver/archive_output.h"
#include "driver/globals.h"
#include "driver/read_ahead.h"
#include "driver/registry.h"
#include "rename/name_generator.h"
#include "shrink/data_classes.h"
#include "shrink/superclass_chain.h"
#include "writer/staged_output.h"
#include "writer/staging_worker.h"

namespace {

const char* const usageLines[] = {
    "Usage: parvela [option...] [class-file...]\n",
    "\nOptions:\n",
    "-f\tfinal executable (files will not be imported in later compilations)\n",
    "-l\toutput listing of changes\n",
    "-n$\tgenerate $ prefixed names instead of unicode\n",
    "-nof\tturn off effect of -f (-nof is default)\n",
    "-s\tstrip reflection data too (annotations, generic signatures, nesting, parameter names)\n",
    "-k pattern\tkeep the names of the members the pattern matches (repeatable)\n",
    "-w\tsay why each member that could be renamed keeps its name\n",
    "\nExample: process all files in current directory and subdirectories\n",
    "  c:\\parvela\\parvela .\n",
    "Example: process current directory only, list changes\n",
    "  c:\\parvela\\parvela -l *.class\n",
    "Example: process an application's archive and its libraries' archives\n",
    "  c:\\parvela\\parvela app.jar lib\\*.jar\n",
};

bool isOption(const char* argument, const char* option) { return strcasecmp(argument, option) == 0; }

// The options that hold for the whole run wherever they stand ("-s", "-w",
// "-k pattern"), taken before the first class is read; a malformed pattern
// ends the run before any file is touched.
void takeRunWideOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (isOption(argv[i], "-s")) {
      stripReflection = true;
    } else if (isOption(argv[i], "-w")) {
      explainKeeps = true;
    } else if (isOption(argv[i], "-k")) {
      if (++i == argc) fatal("-k needs a pattern");
      std::string problem;
      std::optional<KeepPattern> pattern = KeepPattern::parse(argv[i], problem);
      if (!pattern) fatal(std::string("Malformed -k pattern '") + argv[i] + "': " + problem);
      keepPatterns.push_back(std::move(*pattern));
    }
  }
}

}  // namespace

namespace {
void countWritten(const ClassFile& c) {
  ++processedCount;
  totalOldSize += c.oldSize;
  totalNewSize += c.newSize;
}
}  // namespace

void runPasses(std::vector<std::vector<uint8_t>>* inMemory) {
  Listing listing(listingLevel, explainKeeps);
  checkSuperclassChains(classes);
  for (const KeepPattern* unmatched : applyKeepPatterns(classes, keepPatterns))
    std::printf("Warning: -k pattern matches nothing: %s\n", unmatched->text().c_str());
  keepDataClassFields(classes);
  // Every keep reason is recorded before the first member is removed, so a
  // reason found in a later class protects members of earlier ones too.
  for (ClassFile* c : elementsOf<ClassFile>(classes)) {
    c->pinLibraryOverrides();
    c->pinSerializable();
  }

  classes.rewind();
  while (ClassFile* c = nextOf<ClassFile>(classes)) c->removeUnused(listing);

  classes.rewind();
  while (ClassFile* c = nextOf<ClassFile>(classes)) c->renameMembers(listing);

  classes.rewind();
  if (inMemory) {
    while (ClassFile* c = nextOf<ClassFile>(classes)) {
      c->fixReferences(listing);
      inMemory->push_back(c->serialize());
      countWritten(*c);
    }
    return;
  }

  // The files are staged on a second thread (writer/staging_worker.h); the
  // listing lines of each class travel with it, so the console reads as if
  // one thread did all. The classes of an archive go into a new copy of it
  // instead (driver/archive_output.h).
  prepareStaging(static_cast<size_t>(classes.count));
  {
    std::string pending;
    StagingWorker worker(&pending);
    ArchiveOutput archives(worker, listingLevel);
    listing.captureInto(&pending);
    while (ClassFile* c = nextOf<ClassFile>(classes)) {
      c->fixReferences(listing);
      StagingJob job{c->path, c->fileName(), c->serialize(), {}, true, {{c->inputSize, c->inputChecksum}, c->inputModified},
                     std::move(pending), {}};
      c->releaseBodies();
      pending.clear();
      listing.captureInto(&job.textAfter);
      listing.writtenFile(c->path, c->oldSize, c->newSize);
      listing.captureInto(&pending);
      if (const ClassOrigin* origin = originOf(*c))
        pending = archives.add(*origin, std::move(job));
      else
        worker.submit(std::move(job));
      countWritten(*c);
    }
    archives.finish();
    worker.finish();
    listing.captureInto(nullptr);
    // The lines of the classes of an archive that came out unchanged.
    std::fwrite(pending.data(), 1, pending.size(), stdout);
  }
  commitStagedFiles();
}

void resetRunState() {
  resetRegistry();
  nameTable.reset();
  constantStore.reset();
  fieldNames = NameGenerator();
  methodNames = NameGenerator();
  keepWitnesses.reset();
  totalOldSize = 0;
  totalNewSize = 0;
  processedCount = 0;
}

std::vector<std::vector<uint8_t>> shrinkInMemory(const std::vector<std::vector<uint8_t>>& classFiles) {
  resetRunState();
  if (explainKeeps) keepWitnesses.enable();
  std::vector<std::vector<uint8_t>> written;
  try {
    int number = 0;
    for (const std::vector<uint8_t>& bytes : classFiles) {
      auto loaded = std::make_unique<ClassFile>(finalMode != 0, !stripReflection);
      loaded->readFrom(bytes, "input" + std::to_string(number++));
      registerClass(std::move(loaded));
    }
    runPasses(&written);
  } catch (...) {
    resetRunState();
    throw;
  }
  resetRunState();
  return written;
}

int runParvela(int argc, char** argv) {
  std::set_new_handler([] { outOfMemory(); });
  std::printf("Parvela 1.0 - makes Java class files smaller\n");
  totalOldSize = 0;
  totalNewSize = 0;
  if (argc < 2) {
    for (const char* line : usageLines) std::printf("%s", line);
    return 0;
  }

  // "-s" applies to the whole run, also to the classes of the paths before
  // it, which are read (and lose what is not kept) as their path is met;
  // "-w" and "-k" too, since reasons are recorded while classes are read.
  takeRunWideOptions(argc, argv);
  if (explainKeeps) keepWitnesses.enable();
  // The class files are read on a second thread while this one parses.
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (isOption(argv[i], "-k"))
      ++i;  // its pattern
    else if (argv[i][0] != '-')
      paths.push_back(argv[i]);
  }
  auto readAhead = std::make_unique<ReadAhead>(std::move(paths));
  setReadAhead(readAhead.get());
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (isOption(argument, "-d")) {
      listingLevel = 2;
    } else if (isOption(argument, "-f")) {
      finalMode = 1;
    } else if (isOption(argument, "-l")) {
      listingLevel = 1;
    } else if (isOption(argument, "-n$")) {
      fieldNames.useDollarNames();
      methodNames.useDollarNames();
    } else if (isOption(argument, "-nof")) {
      finalMode = 0;
    } else if (isOption(argument, "-s") || isOption(argument, "-w")) {
      // taken before the first path
    } else if (isOption(argument, "-k")) {
      ++i;  // taken before the first path, with its pattern
    } else if (argument[0] == '-') {
      // unknown options are ignored
    } else {
      scanPath(argument);
    }
  }

  setReadAhead(nullptr);
  readAhead.reset();
  runPasses();

  if (totalOldSize != 0)
    std::printf("Processed %d class files; %lld/%lld = %d%% reduction\n", processedCount,
                static_cast<long long>(totalNewSize), static_cast<long long>(totalOldSize),
                reductionPercent(totalNewSize, totalOldSize));
  return 0;
}
