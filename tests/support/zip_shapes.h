// Archives in the shapes that real writers give them, for the tests of the
// archive reader and writer. Each holds a class entry "a/B.class" (its
// bytes made up: these tests are about the container), a resource, a
// directory entry and a nested archive, in a shape of its own.
#ifndef PARVELA_TESTS_SUPPORT_ZIP_SHAPES_H
#define PARVELA_TESTS_SUPPORT_ZIP_SHAPES_H

#include <functional>
#include <string>
#include <vector>

#include "support/zip_builder.h"

struct ZipShape {
  std::string label;
  std::function<void(ZipBuilder&)> shape;
};

inline ZipBuilder sampleArchive(const ZipShape& shape) {
  ZipBuilder builder;
  builder.add("META-INF/", "", zip::methodStored);
  builder.add("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nCreated-By: hand\r\n\r\n");
  builder.add("a/B.class", std::string(300, 'b') + "class bytes");
  builder.add("a/data.properties", "key=value\nother=more and more and more and more\n");
  builder.add("lib/nested.jar", "PK\x03\x04 nested archive, copied as it is", zip::methodStored);
  shape.shape(builder);
  return builder;
}

inline std::vector<ZipShape> zipShapes() {
  using Descriptor = ZipBuilderEntry::Descriptor;
  auto every = [](std::function<void(ZipBuilderEntry&)> change) {
    return [change](ZipBuilder& b) {
      for (ZipBuilderEntry& e : b.entries) change(e);
    };
  };
  return {
      {"plain", [](ZipBuilder&) {}},
      {"stored class", [](ZipBuilder& b) { b.entries[2].method = zip::methodStored; }},
      {"descriptors with signature", every([](ZipBuilderEntry& e) { e.descriptor = Descriptor::signed32; })},
      {"descriptors without signature", every([](ZipBuilderEntry& e) { e.descriptor = Descriptor::unsigned32; })},
      {"zip64 fields and descriptors", every([](ZipBuilderEntry& e) {
         e.zip64 = true;
         e.descriptor = Descriptor::signed64;
       })},
      {"zip64 fields, zip64 end records", [](ZipBuilder& b) {
         b.zip64End = true;
         for (ZipBuilderEntry& e : b.entries) e.zip64 = true;
       }},
      {"launcher script in front", [](ZipBuilder& b) {
         const std::string script = "#!/bin/sh\nexec java -jar \"$0\" \"$@\"\n";
         b.prefix.assign(script.begin(), script.end());
       }},
      {"comments and extra fields", [](ZipBuilder& b) {
         b.comment = "archive comment";
         for (ZipBuilderEntry& e : b.entries) {
           e.comment = "about " + e.name;
           e.extra = {0x55, 0x54, 5, 0, 1, 0x10, 0x20, 0x30, 0x40};
         }
       }},
  };
}

#endif
