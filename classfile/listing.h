// Every listing line the tool prints about what it changed: removed
// members, swept constants, renamed members and written files, at the level
// the run asked for. The passes receive a Listing instead of reading the
// command line's options.
//
// Level 0 prints nothing here; 1 ("-l") prints the member, rename and file
// lines; 2 ("-d") adds every swept constant, each constant printed with its
// tag.
#ifndef PARVELA_CLASSFILE_LISTING_H
#define PARVELA_CLASSFILE_LISTING_H

#include <cstdint>
#include <string>
#include <string_view>

class ConstantEntry;

class Listing {
 public:
  // `why`: print a line for every member that keeps its name by a keep
  // rule ("-w"), whatever the level.
  explicit Listing(int level = 0, bool why = false) : level(level), why(why) {}

  // "<class>.<name> unused"
  void unusedMember(std::string_view className, std::string_view name) const;
  // "Removed <constant>"
  void removedConstant(const ConstantEntry& entry) const;
  // "Renamed <path> <old name> to <new name>"
  void renamedMember(const std::string& path, std::string_view before, std::string_view after) const;
  // "Kept <class>.<name>: <reason>", with "-w"
  void keptMember(std::string_view className, std::string_view name, const std::string& reason) const;
  bool explainsKeeps() const { return why; }
  // "<path>\t<old> -> <new> bytes\t<percent>% reduction"
  void writtenFile(const std::string& path, int64_t oldSize, int64_t newSize) const;

  // From now on the lines are appended to `text`, byte for byte as they
  // would be printed, instead of being printed; null prints them again.
  // The writer's thread prints them later, in order (writer/staging_worker.h).
  void captureInto(std::string* text) { sink = text; }

 private:
  void printConstant(const ConstantEntry& entry) const;
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  void out(const char* format, ...) const;

  int level;
  bool why;
  std::string* sink = nullptr;
};

// 100 minus the truncated quotient of 100 x newSize by oldSize.
int reductionPercent(int64_t newSize, int64_t oldSize);

#endif
