#include "classfile/keep_rules.h"

#include <gtest/gtest.h>

#include <memory>

#include "classfile/name_table.h"

namespace {

class KeepWitnessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nameTable.reset();
    keepWitnesses.reset();
    keepWitnesses.enable();
  }
  void TearDown() override {
    keepWitnesses.reset();
    nameTable.reset();
  }
};

// Of several reasons the best ranked is kept, whatever order they come in,
// with the evidence of its first occurrence; fields and methods of one name
// are told apart.
TEST_F(KeepWitnessesTest, TheBestRankedReasonWins) {
  const NameRecord& name = *nameTable.lookup("total", true);
  keepWitnesses.recordName(name, pinsMethods, {KeepReason::AccessibleNamesake, "p/Meter"});
  keepWitnesses.recordName(name, pinsBoth, {KeepReason::String, "p/Lookup"});
  keepWitnesses.recordName(name, pinsMethods, {KeepReason::String, "p/Later"});
  keepWitnesses.recordName(name, pinsMethods, {KeepReason::Serialization, "p/Saved"});
  EXPECT_EQ(describe(keepWitnesses.ofName(name, MemberKind::Method)), "serialization of p/Saved");
  EXPECT_EQ(describe(keepWitnesses.ofName(name, MemberKind::Field)), "named by a string in p/Lookup");

  keepWitnesses.reset();
  keepWitnesses.recordName(name, pinsBoth, {KeepReason::String, "p/Lookup"});
  EXPECT_EQ(keepWitnesses.ofName(name, MemberKind::Field).reason, KeepReason::None) << "recorded while off";
}

// A destroyed member (its class replaced by a later one of the same name)
// leaves no reason behind for whatever takes its place in memory.
TEST_F(KeepWitnessesTest, ADestroyedMemberIsForgotten) {
  auto member = std::make_unique<Member>();
  keepWitnesses.recordMember(*member, {KeepReason::DataClass, "p/Main"});
  EXPECT_EQ(keepWitnesses.ofMember(*member).reason, KeepReason::DataClass);
  member.reset();
  auto next = std::make_unique<Member>();  // from the same pool, often at the same address
  EXPECT_EQ(keepWitnesses.ofMember(*next).reason, KeepReason::None);
}

}  // namespace
