#!/usr/bin/env bash
# Builds the libFuzzer target and runs it for a bounded time or number of
# executions.
#
#   fuzz/run_fuzz.sh [seconds | -runs=N] [libFuzzer option...]
#
# Default: 60 seconds. Further options go to libFuzzer as they are, e.g.
# -fork=2 to use two processes.
#
# Build directory: build-fuzz (clang++, -DPARVELA_FUZZ=ON). The seed corpus
# is compiled with javac from the Java sources under tests/ (each e2e
# program at its own --release and with its own javac options, the sample
# program at 8, 11 and 17) into a
# temporary directory; the corpus the fuzzer grows is kept in
# build-fuzz/corpus, so later runs go on from it. A finding is written to
# build-fuzz/artifacts/ and the script exits non-zero; a finding worth
# keeping goes to fuzz/regressions/ (named by what it triggers), where
# parvela_tests replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

limit=(-max_total_time=60)
case ${1:-} in
    "") ;;
    -runs=*) limit=("$1"); shift ;;
    *[!0-9]*) echo "usage: $0 [seconds | -runs=N] [libFuzzer option...]" >&2; exit 2 ;;
    *) limit=(-max_total_time="$1"); shift ;;
esac

mkdir -p "$build"
cmake -S "$root" -B "$build" -DPARVELA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target class_file_fuzzer -j2

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
compile() { # <release> <output-dir> [javac option...] -- <source>...
    local release=$1 out=$2 options=()
    shift 2
    while [[ $1 != -- ]]; do options+=("$1"); shift; done
    shift
    javac --release "$release" -g "${options[@]}" -d "$out" "$@" > "$seeds/javac.log" 2>&1 || { cat "$seeds/javac.log"; exit 1; }
}
for release in 8 11 17; do
    compile "$release" "$seeds/classes/sample-$release" -- "$root"/tests/sample/shop/*.java
done
for program in "$root"/tests/e2e/programs/*/; do
    [[ -f $program/config ]] || continue
    release=$(sed -n 's/^release=//p' "$program/config" | tail -n 1)
    read -r -a options <<< "$(sed -n 's/^javac=//p' "$program/config" | tail -n 1)"
    classpath=$(sed -n 's/^classpath=//p' "$program/config" | tail -n 1)
    [[ -n $classpath ]] && options+=(-cp "$classpath")
    mapfile -t sources < <(find "$program" -name '*.java')
    compile "${release:-8}" "$seeds/classes/$(basename "$program")" "${options[@]}" -- "${sources[@]}"
done
mkdir -p "$seeds/corpus"
n=0
while IFS= read -r -d '' class; do
    cp "$class" "$seeds/corpus/seed-$((n += 1)).class"
done < <(find "$seeds/classes" -name '*.class' -print0)
echo "$n seed class files"

mkdir -p "$build/corpus" "$build/artifacts"
cd "$build"
./class_file_fuzzer -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" "${limit[@]}" "$@" "$build/corpus" "$seeds/corpus"
