/*
 * Tests ClassStream on bytes held in memory: big-endian reads, the fatal stop when a read runs
 * past the end, and writes that keep only the low bits of each value. The fixture turns the fatal
 * hook into a thrown FatalError, so a test can catch the message that would stop the run, and
 * TearDown clears the hook again.
 */
#include "classfile/class_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classfile/fatal.h"

namespace {

struct FatalError {
  std::string message;
};

class ClassStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setFatalHook([](const std::string& message) { throw FatalError{message}; });
  }
  void TearDown() override { setFatalHook(nullptr); }
};

TEST_F(ClassStreamTest, ReadsBigEndianValues) {
  ClassStream stream;
  stream.openMemory({0xFF, 0xFE, 0xCA, 0xFE, 0xBA, 0xBE, 0x80}, "t.class");
  // The high byte comes first: 0xFF * 256 + 0xFE = 65534.
  EXPECT_EQ(stream.readU2(), 65534);
  EXPECT_EQ(stream.readU4(), 0xCAFEBABEu);
  EXPECT_EQ(stream.readU1(), 0x80);
  EXPECT_EQ(stream.position(), 7u);
  EXPECT_EQ(stream.remaining(), 0u);
}

TEST_F(ClassStreamTest, ReadingPastTheEndStopsWithTheFileName) {
  struct Case {
    std::vector<uint8_t> bytes;
    int width;
  };
  // Each case asks for more bytes than it has, from 1 of 0 up to 8 of 1; width 8 goes through
  // readView, as there is no 8-byte read.
  const Case cases[] = {{{}, 1}, {{0x01}, 2}, {{0x01, 0x02, 0x03}, 4}, {{0x01}, 8}};
  for (const Case& c : cases) {
    ClassStream stream;
    stream.openMemory(c.bytes, "dir/Short.class");
    try {
      switch (c.width) {
        case 1: stream.readU1(); break;
        case 2: stream.readU2(); break;
        case 4: stream.readU4(); break;
        default: stream.readView(static_cast<size_t>(c.width)); break;
      }
      ADD_FAILURE() << "no error for a read of " << c.width << " from " << c.bytes.size() << " bytes";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.message, "unexpected end of file: dir/Short.class");
    }
  }
}

TEST_F(ClassStreamTest, WritesKeepOnlyTheLowBits) {
  ClassStream stream;
  stream.openWrite("out.class");
  EXPECT_EQ(stream.position(), 0u);
  // -1 keeps its low 16 bits, 0xFFFF; 258 is 0x0102; 0x1AB written as one byte keeps 0xAB.
  stream.writeU2(-1);
  stream.writeU2(258);
  stream.writeU4(0xFFFFFFFFu);
  stream.writeU1(0x1AB);
  const std::vector<uint8_t> expected = {0xFF, 0xFF, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xAB};
  EXPECT_EQ(stream.written(), expected);
  EXPECT_EQ(stream.position(), expected.size());
}

}  // namespace
