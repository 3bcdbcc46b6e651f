#!/usr/bin/env bash
# The Windows build's tests, on Linux: cross-builds parvela.exe and its
# tests with mingw-w64 into build-windows/ and runs them under wine, with a
# private wine prefix in build-windows/wine:
#
#   tests/windows/run_windows_tests.sh [<linux build dir>]
#
# The unit tests run under wine through ctest's emulator; the console,
# malformed-input and end-to-end suites run parvela.exe through
# tests/windows/parvela_under_wine.sh; windows.differential compares the
# Windows build with the Linux build in <linux build dir> (default build/,
# built first when missing). The corpus test is left to the Linux build.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
linux_build=$(realpath -m "${1:-build}")
bash tools/install_dependencies.sh build windows

if [[ ! -x $linux_build/parvela ]]; then
    cmake -S . -B "$linux_build"
    cmake --build "$linux_build" -j2 --target parvela
fi

bash tests/windows/build_googletest.sh build-windows/googletest
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=ON \
    -DGTest_DIR="$root/build-windows/googletest/lib/cmake/GTest" -DPARVELA_NATIVE_TOOL="$linux_build/parvela"
cmake --build build-windows -j2

echo "parvela.exe imports: $(x86_64-w64-mingw32-objdump -p build-windows/parvela.exe | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')"

# The prefix is made and a wine server started (its streams closed) by the
# first program run; the server is stopped at the end.
wine_home=$root/build-windows/wine
bash tests/windows/wine_run.sh "$wine_home" build-windows/parvela.exe > /dev/null
stop_server() { WINEPREFIX=$wine_home/prefix wineserver -k 2> /dev/null || true; }
trap stop_server EXIT

ctest --test-dir build-windows --output-on-failure --no-tests=error -j2 -LE corpus
