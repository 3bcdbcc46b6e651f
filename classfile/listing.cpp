/*
 * Formats the tool's report lines and sends them either to standard output or, when a sink string
 * is set, to the end of that text. Each report method checks the listing level or the why flag
 * first: unused members need level 1 or more, renames and written-file sizes need at least 1, and
 * removed constants only appear at level 2. Kept-member reasons print only with why. printConstant
 * follows a constant's references down to texts, looping through single references and recursing
 * into the first part of two-part entries.
 */
#include "classfile/listing.h"

#include <cstdarg>
#include <cstdio>

#include "classfile/constant_entry.h"
#include "classfile/fatal.h"

namespace {
int width(std::string_view text) { return static_cast<int>(text.size()); }
}  // namespace

// For example, newSize 75 and oldSize 100 give -7500 / 100 = -75, so 25. oldSize must not be zero.
int reductionPercent(int64_t newSize, int64_t oldSize) {
  // C++ division truncates toward zero, as the negated-product form needs.
  return static_cast<int>(100 + (-(100 * newSize)) / oldSize);
}

void Listing::out(const char* format, ...) const {
  va_list arguments;
  va_start(arguments, format);
  if (sink == nullptr) {
    std::vprintf(format, arguments);
  } else {
    // The same formatting as printing, into the text.
    va_list again;
    va_copy(again, arguments);
    // This first call only measures the text and uses up arguments, which is why the second call
    // uses the copy made above. A length of zero or an error appends nothing.
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    if (length > 0) {
      const size_t start = sink->size();
      // The extra byte is room for the terminating NUL that vsnprintf writes. The next resize
      // drops it.
      sink->resize(start + static_cast<size_t>(length) + 1);
      std::vsnprintf(sink->data() + start, static_cast<size_t>(length) + 1, format, again);
      sink->resize(start + static_cast<size_t>(length));
    }
    va_end(again);
  }
  va_end(arguments);
}

void Listing::unusedMember(std::string_view className, std::string_view name) const {
  if (level == 0) return;
  out("%.*s.%.*s unused\n", width(className), className.data(), width(name), name.data());
}

void Listing::removedConstant(const ConstantEntry& entry) const {
  if (level != 2) return;
  out("Removed ");
  printConstant(entry);
  out("\n");
}

void Listing::renamedMember(const std::string& path, std::string_view before, std::string_view after) const {
  if (level < 1) return;
  out("Renamed %s %.*s to %.*s\n", path.c_str(), width(before), before.data(), width(after), after.data());
}

void Listing::keptMember(std::string_view className, std::string_view name, const std::string& reason) const {
  if (!why) return;
  out("Kept %.*s.%.*s: %s\n", width(className), className.data(), width(name), name.data(), reason.c_str());
}

void Listing::writtenFile(const std::string& path, int64_t oldSize, int64_t newSize) const {
  if (level < 1) return;
  out("%s\t%lld -> %lld bytes\t%d%% reduction\n", path.c_str(), static_cast<long long>(oldSize),
              static_cast<long long>(newSize), reductionPercent(newSize, oldSize));
}

// A constant as its texts: a member reference as class.name.descriptor, a
// number as <literal>, a dynamic constant as <bootstrap number>:name.type.
void Listing::printConstant(const ConstantEntry& entry) const {
  const ConstantEntry* current = &entry;
  for (;;) {
    // At level 2, every step of the walk is prefixed with its tag number, not just the outermost
    // entry.
    if (level == 2) out("[%d] ", current->tag);
    switch (current->tag) {
      case TagUtf8:
      case TagRawText:
        out("%.*s", width(current->text()), current->text().data());
        return;
      case TagInteger:
      case TagFloat:
      case TagLong:
      case TagDouble:
        out("<literal>");
        return;
      case TagClass:
      case TagString:
      case TagMethodType:
      case TagModule:
      case TagPackage:
      case TagMethodHandle:
        current = current->first();
        break;
      case TagFieldref:
      case TagMethodref:
      case TagInterfaceMethodref:
      case TagNameAndType:
        // A Methodref whose Class names "T" and whose NameAndType gives "m" and "()V" prints as
        // T.m.()V.
        printConstant(*current->first());
        out(".");
        current = current->second();
        break;
      case TagDynamic:
      case TagInvokeDynamic:
        out("%d:", current->rawOperand());
        current = current->second();
        break;
      default:
        fatal("unknown constant pool type");
    }
  }
}
