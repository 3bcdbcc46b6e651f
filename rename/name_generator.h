// Short replacement names for renamed fields and methods.
//
// The default style hands out single two-byte UTF-8 letters taken in order
// from a fixed table of letter ranges; each time the table is used up it
// starts over with a base-26 letter suffix counting the completed passes.
// The '$' style writes '$' followed by a base-62 counter instead, for
// targets that cannot cope with non-ASCII identifiers.
//
// One generator exists for fields and one for methods. Both only ever move
// forward, so a generator never repeats a name, and synchronize() lets the
// renaming pass keep names given out for one class from being reused later.
#ifndef PARVELA_RENAME_NAME_GENERATOR_H
#define PARVELA_RENAME_NAME_GENERATOR_H

class NameGenerator {
 public:
  int dollarMode = 0;    // non-zero: '$' style
  int rangeIndex = 0;    // even index into letterRanges (letter style)
  int current = 0x00C0;  // next character code, or the '$' style counter
  int cycle = 0;         // completed passes through letterRanges

  // Switches to the '$' style; calling it again changes nothing.
  void useDollarNames();

  // Writes the next name, NUL-terminated, into `buffer` (at least
  // nameBufferSize bytes) and advances.
  void nextName(char* buffer);

  // Moves whichever of *this and `other` is behind to the position of the
  // one ahead. The style of each generator stays as it was.
  void synchronize(NameGenerator& other);

  // The longest name with 32-bit counters is 10 bytes including the NUL.
  static constexpr int nameBufferSize = 16;
};

// 35 inclusive [low, high] pairs of letter codes in ascending order, then a
// 0 where the next low bound would stand.
extern const short letterRanges[71];

extern NameGenerator fieldNames;
extern NameGenerator methodNames;

#endif  // PARVELA_RENAME_NAME_GENERATOR_H
