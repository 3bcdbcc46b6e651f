// The pass sequence over several classes in memory: what the order of the
// registry must not decide.
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classfile/class_file.h"
#include "classfile/fatal.h"
#include "support/class_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Refusal {
  std::string message;
};

// The method names of a written class.
std::vector<std::string> methodNames(const Bytes& written) {
  ClassFile c;
  c.readFrom(written, "written");
  std::vector<std::string> names;
  for (Member* method : elementsOf<Member>(c.methods)) names.emplace_back(method->name->text());
  return names;
}

// A non-serializable superclass declares the writeReplace hook that only its
// serializable subclass makes necessary. Whichever class comes first, the
// hook stays with its name.
TEST(Passes, KeepReasonsOfAnyClassProtectEveryClass) {
  setFatalHook([](const std::string& message) { throw Refusal{message}; });
  ClassBuilder base;
  base.thisClass = base.classRef("p/Replaceable");
  base.superClass = base.classRef("java/lang/Object");
  base.methods = {{0x0000, base.utf8("writeReplace"), base.utf8("()Ljava/lang/Object;"), {}},
                  {0x0002, base.utf8("unused"), base.utf8("()V"), {}}};
  ClassBuilder token;
  token.thisClass = token.classRef("p/Token");
  token.superClass = token.classRef("p/Replaceable");
  token.interfaces = {token.classRef("java/io/Serializable")};
  for (bool baseFirst : {true, false}) {
    const std::vector<Bytes> inputs =
        baseFirst ? std::vector<Bytes>{base.build(), token.build()} : std::vector<Bytes>{token.build(), base.build()};
    const std::vector<Bytes> written = shrinkInMemory(inputs);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(methodNames(written[baseFirst ? 0 : 1]), std::vector<std::string>{"writeReplace"})
        << (baseFirst ? "superclass first" : "subclass first");
  }
  setFatalHook(nullptr);
}

}  // namespace
