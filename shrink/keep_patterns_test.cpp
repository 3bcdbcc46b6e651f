/*
 * Tests keep patterns first alone, then applied to classes built in memory. The first tests check
 * the exact problem string parse gives, and the class and member matches of parsed patterns. The
 * fixture loads classes into `registry`, parses pattern texts and finds members by name. The last
 * tests then run applyKeepPatterns and inspect keptAsIs, pinned names and the returned unmatched
 * patterns.
 */
#include "shrink/keep_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/class_builder.h"
#include "support/loaded_class.h"

namespace {

// What a pattern is refused for.
TEST(KeepPattern, MalformedPatternsSayWhy) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // Each problem is the first check that fails. In the member part '.' and '/' are not separators,
  // so "get.value" fails on the '.' itself. "/com/acme" fails on its first character, a separator
  // with no name before it.
  const Case cases[] = {
      {"", "empty"},
      {"#", "no class name before #"},
      {"#secret", "no class name before #"},
      {"com.acme.Config#", "an empty member name"},
      {"com.acme.Config#a#b", "more than one #"},
      {"com..acme.Config", "an empty name between separators"},
      {"/com/acme", "an empty name between separators"},
      {"com/acme/", "an empty name at the end"},
      {"com/acme/***", "more than two * in a row"},
      {"com/acme/Config Holder", "the character ' '"},
      {"com/acme/Config;", "the character ';'"},
      {"com/acme/List<String>", "the character '<'"},
      {"com/acme/Config#get.value", "the character '.'"},
      {"com/acme/Config#a/b", "the character '/'"},
      {"com/acme/Tab\tbed", "a control character"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(KeepPattern::parse(c.text, problem).has_value()) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

// "*" stays within one package level, "**" crosses levels; the dotted and
// the internal form are one; a member part matches member names only.
TEST(KeepPattern, MatchesClassesAndMembers) {
  struct Case {
    const char* pattern;
    const char* className;
    bool classMatches;
    const char* member;
    bool memberMatches;
  };
  // Matching covers the whole name: "com/acme/ConfigHolder" fails since no star absorbs "Holder",
  // and "com/Book" lacks the two slashes around "**". A pattern without '#' matches any member,
  // hence true for "x".
  const Case cases[] = {
      {"com.acme.Config", "com/acme/Config", true, "anything", true},
      {"com/acme/Config", "com/acme/Config", true, "anything", true},
      {"com.acme.Config", "com/acme/ConfigHolder", false, "x", true},
      {"com/acme/*", "com/acme/Config", true, "x", true},
      {"com/acme/*", "com/acme/model/Book", false, "x", true},
      {"com/acme/**", "com/acme/model/Book", true, "x", true},
      {"com/**/Book", "com/acme/model/Book", true, "x", true},
      {"com/**/Book", "com/Book", false, "x", true},
      {"**", "Unpackaged", true, "x", true},
      {"com/acme/*Dto", "com/acme/BookDto", true, "x", true},
      {"com/acme/*Dto", "com/acme/inner/BookDto", false, "x", true},
      {"com/acme/Outer$*", "com/acme/Outer$Inner", true, "x", true},
      {"com.acme.Config#secret", "com/acme/Config", true, "secret", true},
      {"com.acme.Config#secret", "com/acme/Config", true, "secrets", false},
      {"com.acme.Config#sec*", "com/acme/Config", true, "secretKey", true},
      {"com.acme.Config#*Key", "com/acme/Config", true, "secretKey", true},
      {"com.acme.Config#*Key", "com/acme/Config", true, "keys", false},
      {"p/Caf\xc3\xa9#pr\xc3\xaax*", "p/Caf\xc3\xa9", true, "pr\xc3\xaax1", true},
  };
  for (const Case& c : cases) {
    std::string problem;
    const std::optional<KeepPattern> pattern = KeepPattern::parse(c.pattern, problem);
    ASSERT_TRUE(pattern.has_value()) << c.pattern << ": " << problem;
    EXPECT_EQ(pattern->matchesClass(c.className), c.classMatches) << c.pattern << " / " << c.className;
    EXPECT_EQ(pattern->matchesMember(c.member), c.memberMatches) << c.pattern << " / " << c.member;
  }
}

// Many stars cost no more than a pass per star over the name.
TEST(KeepPattern, ManyStarsStayFast) {
  // 200 "*a" then "*b" parses, since each 'a' resets the run of stars to one. The table costs
  // about 402 glob characters times 4001 text positions, however the stars could split the name.
  std::string pattern, name(4000, 'a');
  for (int i = 0; i < 200; ++i) pattern += "*a";
  pattern += "*b";
  std::string problem;
  const std::optional<KeepPattern> parsed = KeepPattern::parse(pattern, problem);
  ASSERT_TRUE(parsed.has_value()) << problem;
  EXPECT_FALSE(parsed->matchesClass(name));
  EXPECT_TRUE(parsed->matchesClass(name + "b"));
}

class KeepPatternsTest : public ClassTest {
 protected:
  // Private int fields and private "()V" methods without a Code attribute, appended to `registry`
  // in call order.
  void loadClass(const std::string& name, const std::vector<std::string>& fields,
                 const std::vector<std::string>& methods) {
    ClassBuilder b;
    b.thisClass = b.classRef(name);
    b.superClass = b.classRef("java/lang/Object");
    for (const std::string& field : fields) b.fields.push_back({0x0002, b.utf8(field), b.utf8("I"), {}});
    for (const std::string& method : methods) b.methods.push_back({0x0002, b.utf8(method), b.utf8("()V"), {}});
    registry.append(load(b.build(), name));
  }
  // Each text must parse: the optional is dereferenced unchecked and the problem string is
  // dropped.
  std::vector<KeepPattern> patterns(const std::vector<std::string>& texts) {
    std::vector<KeepPattern> parsed;
    for (const std::string& text : texts) {
      std::string problem;
      parsed.push_back(*KeepPattern::parse(text, problem));
    }
    return parsed;
  }
  // Fields are searched before methods, in the first class of that name; nullptr when nothing
  // matches.
  Member* member(const char* className, const char* name) {
    for (ClassFile* c : elementsOf<ClassFile>(registry))
      if (c->className() == className)
        for (CursorList* list : {&c->fields, &c->methods})
          for (Member* m : elementsOf<Member>(*list))
            if (m->name->equalsText(name)) return m;
    return nullptr;
  }
  // The loaded classes, as the registry holds them (they belong to `loaded`).
  CursorList registry;
};

// A field matched by a pattern keeps its name and place by itself; a method
// keeps its name in every class; a pattern that matches nothing is returned.
TEST_F(KeepPatternsTest, KeepsWhatMatchesAndReportsWhatDoesNot) {
  loadClass("com/acme/Config", {"secret", "cache"}, {"reload", "helper"});
  loadClass("com/acme/Other", {"secret"}, {"reload"});
  // "com/acme/Missing" names no loaded class. "com/acme/Other#nothing" matches a class but, naming
  // a member, needs a member match too. Both come back in pattern order.
  const std::vector<KeepPattern> given =
      patterns({"com.acme.Config#secret", "com/acme/Config#reload", "com/acme/Missing", "com/acme/Other#nothing"});
  const std::vector<const KeepPattern*> unmatched = applyKeepPatterns(registry, given);
  ASSERT_EQ(unmatched.size(), 2u);
  EXPECT_EQ(unmatched[0]->text(), "com/acme/Missing");
  EXPECT_EQ(unmatched[1]->text(), "com/acme/Other#nothing");

  EXPECT_TRUE(member("com/acme/Config", "secret")->keptAsIs);
  // The field is kept only in the class the pattern matched, not by its name elsewhere.
  EXPECT_FALSE(member("com/acme/Other", "secret")->keptAsIs);
  EXPECT_FALSE(member("com/acme/Config", "cache")->keptAsIs);
  // A field is kept through keptAsIs, so its name in the table stays unpinned.
  EXPECT_FALSE(nameTable.lookup("secret", false)->pinned);
  EXPECT_EQ(nameTable.lookup("reload", false)->pinned, pinsMethods);
  EXPECT_EQ(nameTable.lookup("reload", false)->useCount, 1);
  EXPECT_FALSE(nameTable.lookup("helper", false)->pinned);
}

// A class pattern without a member keeps every member of the classes it
// matches, and matches even a class without members.
TEST_F(KeepPatternsTest, ClassPatternKeepsEveryMember) {
  loadClass("com/acme/model/Book", {"title", "pages"}, {"summary"});
  loadClass("com/acme/model/Empty", {}, {});
  loadClass("com/acme/Main", {"state"}, {});
  // Neither pattern is returned: without a member part a class match alone counts. So the second
  // pattern, which matches only the memberless Empty, is matched too.
  const std::vector<KeepPattern> given = patterns({"com/acme/model/**", "com.acme.model.Empty"});
  EXPECT_TRUE(applyKeepPatterns(registry, given).empty());
  EXPECT_TRUE(member("com/acme/model/Book", "title")->keptAsIs);
  EXPECT_TRUE(member("com/acme/model/Book", "pages")->keptAsIs);
  EXPECT_EQ(nameTable.lookup("summary", false)->pinned, pinsMethods);
  EXPECT_FALSE(member("com/acme/Main", "state")->keptAsIs);
}

}  // namespace
