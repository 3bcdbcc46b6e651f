#!/usr/bin/env bash
# Builds GoogleTest for Windows with the mingw-w64 toolchain from Debian's
# googletest source package and installs it under <prefix>:
#
#   build_googletest.sh <prefix>
#
# Configure the Windows build with -DGTest_DIR=<prefix>/lib/cmake/GTest.
# Nothing is done when <prefix> already holds it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
[[ -f $prefix/lib/cmake/GTest/GTestConfig.cmake ]] && exit 0
source=/usr/src/googletest
[[ -f $source/CMakeLists.txt ]] || { echo "no GoogleTest sources in $source (Debian package googletest)" >&2; exit 1; }
cmake -S "$source" -B "$prefix/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DCMAKE_INSTALL_PREFIX="$prefix" > "$prefix/configure.log"
cmake --build "$prefix/build" -j2 > "$prefix/build.log"
cmake --install "$prefix/build" > "$prefix/install.log"
rm -rf "$prefix/build"
