// What the tool reads from a jar's manifest (META-INF/MANIFEST.MF): only
// whether its main section declares the archive multi-release, which makes
// the classes under META-INF/versions/ variants the virtual machine picks
// by its version.
#ifndef PARVELA_ARCHIVE_MANIFEST_H
#define PARVELA_ARCHIVE_MANIFEST_H

#include <string_view>

// True when the main section holds "Multi-Release: true" (the name and the
// value compared without regard to ASCII case, as the runtime does).
bool declaresMultiRelease(std::string_view manifest);

#endif
