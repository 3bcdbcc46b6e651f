#!/usr/bin/env bash
# Builds a libFuzzer target and runs it for a bounded time or number of
# executions.
#
#   fuzz/run_fuzz.sh [--archives] [seconds | -runs=N] [libFuzzer option...]
#
# The target is class_file_fuzzer (class files in), or with --archives
# archive_fuzzer (archives in). Default: 60 seconds. Further options go to
# libFuzzer as they are, e.g. -fork=2 to use two processes.
#
# Build directory: build-fuzz (clang++, -DPARVELA_FUZZ=ON). The seed corpus
# is compiled with javac from the Java sources under tests/ (each e2e
# program at its own --release and with its own javac options, the sample
# program at 8, 11 and 17) into a temporary directory; for the archive
# target each compiled program is packed into archives of several shapes
# (jar's data descriptors, stored entries, zip's plain records, zip64
# records, a multi-release jar). The corpus the fuzzer grows is kept in
# build-fuzz/corpus (build-fuzz/archive-corpus), so later runs go on from
# it. A finding is written to build-fuzz/artifacts/ and the script exits
# non-zero; a finding worth keeping goes to fuzz/regressions/ (archives to
# fuzz/regressions/archives/, named by what they trigger), where
# parvela_tests replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

target=class_file_fuzzer
corpus_name=corpus
if [[ ${1:-} == --archives ]]; then
    target=archive_fuzzer
    corpus_name=archive-corpus
    shift
fi

limit=(-max_total_time=60)
case ${1:-} in
    "") ;;
    -runs=*) limit=("$1"); shift ;;
    *[!0-9]*) echo "usage: $0 [--archives] [seconds | -runs=N] [libFuzzer option...]" >&2; exit 2 ;;
    *) limit=(-max_total_time="$1"); shift ;;
esac

mkdir -p "$build"
cmake -S "$root" -B "$build" -DPARVELA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target "$target" -j2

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
if [[ $target == class_file_fuzzer ]]; then
    while IFS= read -r -d '' class; do
        cp "$class" "$seeds/corpus/seed-$((n += 1)).class"
    done < <(find "$seeds/classes" -name '*.class' -print0)
    echo "$n seed class files"
else
    for program in "$seeds"/classes/*/; do
        name=$(basename "$program")
        out=$seeds/corpus/$name
        (cd "$program" && jar --create --file "$out.jar" . && jar --create --no-compress --file "$out-stored.jar" . &&
            zip -q -r -X "$out.zip" . && zip -q -r -X -fz "$out-zip64.zip" .) || exit 1
        # A multi-release jar: the same classes again as variants for 11.
        multi=$seeds/multi/$name
        mkdir -p "$multi/META-INF/versions/11"
        cp -R "$program"/. "$multi/"
        cp -R "$program"/. "$multi/META-INF/versions/11/"
        printf 'Manifest-Version: 1.0\r\nMulti-Release: true\r\n\r\n' > "$multi/META-INF/MANIFEST.MF"
        (cd "$multi" && zip -q -r -X "$out-multi-release.zip" .) || exit 1
        n=$((n + 5))
    done
    echo "$n seed archives"
fi

mkdir -p "$build/$corpus_name" "$build/artifacts"
cd "$build"
"./$target" -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" "${limit[@]}" "$@" "$build/$corpus_name" "$seeds/corpus"
