#!/usr/bin/env bash
# Installs with apt-get (Debian) whatever the named purposes need and the
# machine lacks; installs nothing when all is there.
#
#   tools/install_dependencies.sh <purpose>...
#
#   build     compiler, CMake, zlib and GoogleTest (the build configures the
#             unit tests by default), and a JDK for the sample program
#   test      build, plus ObjectWeb ASM for the corpus test, strace for the
#             order of a commit's system calls, zip and unzip for the
#             archive tests, and the JSON libraries the end-to-end programs
#             store their data with
#   ci        test, plus clang and its libFuzzer runtime for the fuzz run
#   windows   mingw-w64 (the cross compiler for parvela.exe) with its zlib,
#             wine to run it, Debian's GoogleTest sources to build them for
#             Windows, and zip and unzip for the archive tests run there
set -euo pipefail

packages=()
# need_command <command> <package>: the package, unless the command exists.
need_command() { command -v "$1" > /dev/null || packages+=("$2"); }
# need_file <glob> <package>: the package, unless a file matches the glob.
need_file() { compgen -G "$1" > /dev/null || packages+=("$2"); }

for purpose in "${@:-build}"; do
    case $purpose in
        build | test | ci)
            need_command cmake cmake
            need_command g++ g++
            need_file /usr/include/gtest/gtest.h libgtest-dev
            need_file /usr/include/zlib.h zlib1g-dev
            for tool in javac java javap jimage; do need_command "$tool" openjdk-17-jdk-headless; done
            ;;&
        test | ci)
            need_file /usr/share/java/asm-util.jar libasm-java
            need_command strace strace
            need_command zip zip
            need_command unzip unzip
            need_file /usr/share/java/gson.jar libgoogle-gson-java
            need_file /usr/share/java/jackson-databind.jar libjackson2-databind-java
            ;;&
        ci)
            need_command clang++ clang
            need_file "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" libclang-rt-14-dev
            ;;
        build | test) ;;
        windows)
            need_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
            need_file /usr/x86_64-w64-mingw32/lib/libz.a libz-mingw-w64-dev
            need_file /usr/lib/wine/wine64 wine64
            need_command wine wine
            need_file /usr/src/googletest/CMakeLists.txt googletest
            need_command zip zip
            need_command unzip unzip
            ;;
        *)
            echo "unknown purpose '$purpose' (build, test, ci or windows)" >&2
            exit 2
            ;;
    esac
done

[[ ${#packages[@]} -eq 0 ]] && exit 0
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
echo "installing what is missing: ${packages[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${packages[@]}"
