/*
 * Tests forEachAnnotationIndex on bodies written by hand with ByteWriter. Each reported index is
 * recorded as its offset into the body, with its accepted tags and class flag. The fail callback
 * is turned into a thrown Stop, so a malformed body ends the walk and its message can be compared.
 * The cases cover every element tag, values nested in annotations, parameter and type annotations,
 * malformed bodies including the depth limit, and rewriting indexes in place.
 */
#include "classfile/annotation_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/class_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The same tag masks the walker builds, so expected visits can be written as its visit callback
// reports them.
constexpr uint32_t utf8 = 1u << TagUtf8;
constexpr uint32_t integer = 1u << TagInteger;

// One reported index. Defaulted equality lets whole vectors of visits be compared with EXPECT_EQ.
struct Visit {
  size_t offset;
  uint32_t accepted;
  // The descriptor of a class value ('c').
  bool classValue = false;
  bool operator==(const Visit&) const = default;
};

// Thrown from the fail callback, since the walker requires that fail never returns.
struct Stop {
  std::string message;
};

// The indexes the walker reports, as (offset into the body, accepted tags),
// or the message it failed with.
std::pair<std::vector<Visit>, std::string> walk(Bytes body, AnnotationLayout layout) {
  // Visits reported before a failure are kept and returned with its message; an empty message
  // means the walk reached the end.
  std::vector<Visit> visits;
  try {
    forEachAnnotationIndex(
        body.data(), static_cast<uint32_t>(body.size()), layout,
        [&](uint8_t* index, uint32_t accepted, bool classValue) {
          visits.push_back({static_cast<size_t>(index - body.data()), accepted, classValue});
        },
        [](const char* what) { throw Stop{what}; });
  } catch (const Stop& stop) {
    return {visits, stop.message};
  }
  return {visits, ""};
}

// Element values, written by hand as javac writes them.
Bytes constValue(char tag, int index) { return ByteWriter().u1(tag).u2(index).bytes; }
// Writes the u2 type index, the u2 pair count, then for each pair its u2 name index followed by
// the value's raw bytes.
Bytes annotationOf(int type, std::vector<std::pair<int, Bytes>> pairs) {
  ByteWriter w;
  w.u2(type).u2(static_cast<int>(pairs.size()));
  for (auto& [name, value] : pairs) w.u2(name).raw(value);
  return w.bytes;
}

TEST(AnnotationWalker, FindsEveryIndexOfEachElementKindWithItsTags) {
  struct Case {
    const char* what;
    Bytes value;
    std::vector<Visit> visits;  // offsets within the element value
  };
  // constValue puts the tag at offset 0 and the index at 1. In the nested annotation, '@' is at 0,
  // type at 1, pair count at 3, name at 5, the value's tag at 7 and its index at 8. In the array,
  // the count is at 1, 's' at 3 with its index at 4, and 'J' at 6 with its index at 7.
  const std::vector<Case> cases = {
      {"byte", constValue('B', 5), {{1, integer}}},
      {"char", constValue('C', 5), {{1, integer}}},
      {"int", constValue('I', 5), {{1, integer}}},
      {"short", constValue('S', 5), {{1, integer}}},
      {"boolean", constValue('Z', 5), {{1, integer}}},
      {"double", constValue('D', 5), {{1, 1u << TagDouble}}},
      {"float", constValue('F', 5), {{1, 1u << TagFloat}}},
      {"long", constValue('J', 5), {{1, 1u << TagLong}}},
      {"string", constValue('s', 5), {{1, utf8}}},
      {"class", constValue('c', 5), {{1, utf8, true}}},
      {"enum", ByteWriter().u1('e').u2(5).u2(6).bytes, {{1, utf8}, {3, utf8}}},
      {"nested annotation", ByteWriter().u1('@').raw(annotationOf(7, {{8, constValue('I', 9)}})).bytes,
       {{1, utf8}, {5, utf8}, {8, integer}}},
      {"array", ByteWriter().u1('[').u2(2).raw(constValue('s', 3)).raw(constValue('J', 4)).bytes,
       {{4, utf8}, {7, 1u << TagLong}}},
      {"empty array", ByteWriter().u1('[').u2(0).bytes, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // As an annotation default, the value is the whole body.
    auto [visits, failure] = walk(c.value, AnnotationLayout::ElementValue);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(visits, c.visits);

    // As the value of an annotation's only pair: u2 count, type, u2 pairs,
    // name, value; its indexes move by 8.
    Bytes body = ByteWriter().u2(1).raw(annotationOf(1, {{2, c.value}})).bytes;
    std::vector<Visit> expected = {{2, utf8}, {6, utf8}};
    for (Visit v : c.visits) expected.push_back({v.offset + 8, v.accepted, v.classValue});
    auto [inAnnotation, failed] = walk(body, AnnotationLayout::Annotations);
    EXPECT_EQ(failed, "");
    EXPECT_EQ(inAnnotation, expected);
  }
}

TEST(AnnotationWalker, ParameterAnnotationsCountParametersInOneByte) {
  // Two parameters: the first without annotations, the second with one.
  Bytes body = ByteWriter().u1(2).u2(0).u2(1).raw(annotationOf(4, {})).bytes;
  auto [visits, failure] = walk(body, AnnotationLayout::ParameterAnnotations);
  EXPECT_EQ(failure, "");
  // One byte for the parameter count, then u2 0 for the first parameter and u2 1 for the second,
  // put the only index (the annotation type) at offset 5.
  EXPECT_EQ(visits, (std::vector<Visit>{{5, utf8}}));
}

TEST(AnnotationWalker, TypeAnnotationTargetsAndPathsHoldNoPoolIndex) {
  struct Case {
    int target;
    Bytes info;
  };
  // Each info is as long as its target type's layout; for 0x40 it is a count of 1 and one entry of
  // start 0, length 9, local 2.
  const std::vector<Case> cases = {
      {0x00, {0}},           {0x01, {1}},          {0x10, {0xFF, 0xFF}}, {0x11, {0, 1}},
      {0x12, {1, 0}},        {0x13, {}},           {0x14, {}},           {0x15, {}},
      {0x16, {2}},           {0x17, {0, 3}},       {0x40, {0, 1, 0, 0, 0, 9, 0, 2}},
      {0x41, {0, 0}},        {0x42, {0, 4}},       {0x43, {0, 7}},       {0x46, {0, 7}},
      {0x47, {0, 7, 1}},     {0x4B, {0, 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // A path of two steps (type argument 0, then array), then an annotation
    // with one int element.
    ByteWriter w;
    w.u2(1).u1(c.target).raw(c.info).u1(2).u1(3).u1(0).u1(0).u1(0);
    const size_t annotationAt = w.bytes.size();
    w.raw(annotationOf(20, {{21, constValue('I', 22)}}));
    auto [visits, failure] = walk(w.bytes, AnnotationLayout::TypeAnnotations);
    EXPECT_EQ(failure, "");
    // After the path, the annotation's type index is at annotationAt, its element name at +4 (past
    // the u2 pair count) and the int value's index at +7 (past its tag at +6). Any index inside
    // target_info or the path would add a visit.
    EXPECT_EQ(visits, (std::vector<Visit>{{annotationAt, utf8}, {annotationAt + 4, utf8}, {annotationAt + 7, integer}}));
  }
}

// nested holds 65 one-element arrays around a 'Z' value, so the value is read at depth 65 and
// fails the depth check. shallow holds 64, so its value is read at depth 64, exactly the limit,
// and passes.
TEST(AnnotationWalker, RejectsMalformedBodies) {
  Bytes deep = ByteWriter().u1('[').u2(1).bytes;
  Bytes nested;
  for (int i = 0; i <= maxAnnotationDepth; ++i) nested.insert(nested.end(), deep.begin(), deep.end());
  nested.push_back('Z');
  nested.push_back(0);
  nested.push_back(1);
  Bytes shallow;
  for (int i = 0; i < maxAnnotationDepth; ++i) shallow.insert(shallow.end(), deep.begin(), deep.end());
  shallow.insert(shallow.end(), {'Z', 0, 1});

  struct Case {
    const char* what;
    AnnotationLayout layout;
    Bytes body;
    std::string failure;
  };
  const std::string pastEnd = "annotation runs past its attribute";
  // In "pairs missing" the annotation declares one pair whose value tag is absent. In "parameter
  // count only" the second of three parameters has no count. In "path longer than the body" the
  // path claims 200 steps, or 400 bytes, with only 2 left.
  const std::vector<Case> cases = {
      {"empty body", AnnotationLayout::Annotations, {}, pastEnd},
      {"count without annotations", AnnotationLayout::Annotations, {0, 1}, pastEnd},
      {"index cut in half", AnnotationLayout::Annotations, {0, 1, 0}, pastEnd},
      {"pairs missing", AnnotationLayout::Annotations, {0, 1, 0, 3, 0, 1, 0, 4}, pastEnd},
      {"array longer than the body", AnnotationLayout::ElementValue, {'[', 0xFF, 0xFF, 'Z', 0, 1}, pastEnd},
      {"enum without its constant", AnnotationLayout::ElementValue, {'e', 0, 1}, pastEnd},
      {"unknown element tag", AnnotationLayout::ElementValue, {'x', 0, 1}, "annotation element value of an unknown kind"},
      {"bytes left over", AnnotationLayout::ElementValue, {'Z', 0, 1, 0}, "annotation attribute longer than its contents"},
      {"parameter count only", AnnotationLayout::ParameterAnnotations, {3, 0, 0}, pastEnd},
      {"unknown target type", AnnotationLayout::TypeAnnotations, {0, 1, 0x20, 0, 0, 1, 0, 0},
       "type annotation of an unknown target type"},
      {"path longer than the body", AnnotationLayout::TypeAnnotations, {0, 1, 0x13, 200, 0, 0}, pastEnd},
      {"local variable table longer than the body", AnnotationLayout::TypeAnnotations, {0, 1, 0x40, 0xFF, 0xFF},
       pastEnd},
      {"nesting too deep", AnnotationLayout::ElementValue, nested, "annotation nested too deeply"},
      {"nesting at the limit", AnnotationLayout::ElementValue, shallow, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(walk(c.body, c.layout).second, c.failure);
  }
}

// Adding 0x1010 to every reported index changes the type, name and string value indexes. The
// annotation count and pair count stay 1, which shows that only pool indexes are passed to visit.
TEST(AnnotationWalker, RewritesIndexesInPlace) {
  Bytes body = ByteWriter().u2(1).raw(annotationOf(0x0102, {{0x0304, constValue('s', 0x0506)}})).bytes;
  forEachAnnotationIndex(
      body.data(), static_cast<uint32_t>(body.size()), AnnotationLayout::Annotations,
      [](uint8_t* index, uint32_t, bool) { putU2(index, getU2(index) + 0x1010); }, [](const char*) { FAIL(); });
  EXPECT_EQ(body, ByteWriter().u2(1).raw(annotationOf(0x1112, {{0x1314, constValue('s', 0x1516)}})).bytes);
}

}  // namespace
