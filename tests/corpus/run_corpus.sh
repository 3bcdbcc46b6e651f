#!/usr/bin/env bash
# Runs parvela over the Java platform's own classes and checks that every
# processed class still passes the structural bytecode check in Verify.java.
#
#   run_corpus.sh <parvela-binary> [mode...]
#
# A mode is "default" (no options) or options joined by commas, e.g. "-f" or
# "-f,-n$". Without modes, "default", "-f", "-n$" and "-s" are run.
#
# Steps: extract the classes of the running JDK ($JAVA_HOME/lib/modules) into
# a temporary directory with jimage; run Verify on them for the baseline of
# problems the classes already have; then per mode copy the corpus, run
# "parvela <options> ." inside the copy (must exit 0 and print no "Error"
# line), require the same class files to be present and smaller in total and
# the module descriptors unchanged, and run Verify again, now also comparing
# each class with its original (same code, constants and reflection data,
# member names aside; with "-s" in the mode, no reflection data left).
# A mode fails when any class has a problem that the baseline did not report
# for it; those classes are listed with the new problems.
# The temporary directory (in /dev/shm when it has room) is removed on exit.
#
# Needs java, javac and jimage, and ObjectWeb ASM from Debian's libasm-java
# (installed here when missing).
#
# Exit status: 0 when every mode passed, 1 otherwise.

set -u

if [[ $# -lt 1 ]]; then
    echo "usage: $0 <parvela-binary> [mode...]" >&2
    exit 1
fi

tool=$1
shift
modes=("$@")
[[ ${#modes[@]} -gt 0 ]] || modes=(default -f '-n$' -s)

die() {
    echo "FAIL: $*"
    exit 1
}

[[ -x $tool ]] || die "tool '$tool' is not an executable file"
tool=$(realpath "$tool")
here=$(cd "$(dirname "$0")" && pwd)

for cmd in java javac jimage; do
    command -v "$cmd" > /dev/null || die "$cmd not found"
done
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
[[ -f $java_home/lib/modules ]] || die "no $java_home/lib/modules"

asm_jars=()
for jar in asm asm-tree asm-analysis asm-util; do
    asm_jars+=("/usr/share/java/$jar.jar")
done
if ! ls "${asm_jars[@]}" > /dev/null 2>&1; then
    echo "installing libasm-java"
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get install -y libasm-java > /dev/null \
        || { "${sudo[@]}" apt-get update > /dev/null && "${sudo[@]}" apt-get install -y libasm-java > /dev/null; } \
        || die "cannot install libasm-java"
    ls "${asm_jars[@]}" > /dev/null || die "libasm-java did not provide ${asm_jars[*]}"
fi
asm_cp=$(IFS=:; echo "${asm_jars[*]}")

# Two trees of about 200 MB live at a time. Prefer a memory-backed directory:
# removing a processed tree from a disk mounted with online discard took
# about 90 s per tree here, against under a second in memory.
parent=${TMPDIR:-/tmp}
if [[ -d /dev/shm && -w /dev/shm ]] \
        && [[ $(df -Pk /dev/shm | awk 'NR == 2 { print $4 }') -gt $((2 * 1024 * 1024)) ]]; then
    parent=/dev/shm
fi
work=$(mktemp -d -p "$parent" parvela-corpus.XXXXXX) || die "cannot create a temporary directory"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }
total_start=$(now)

class_bytes() {
    find "$1" -name '*.class' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}
problems() { # <details-file>: "<class>\t<line>" for every line reported
    awk '/^[^ ]/ { c = $0; next } { sub(/^    /, ""); print c "\t" $0 }' "$1" | LC_ALL=C sort -u
}
class_list() {
    (cd "$1" && find . -name '*.class' | LC_ALL=C sort)
}

# Compile the checker once.
step=$(now)
javac -nowarn -cp "$asm_cp" -d "$work/verify" "$here/Verify.java" > "$work/javac.log" 2>&1 \
    || { cat "$work/javac.log"; die "cannot compile Verify.java"; }
verify() { # [--original <dir> [--stripped]] <dir> <list-file> <details-file>
    local original=()
    [[ $1 == --original ]] && { original=("$1" "$2"); shift 2; }
    [[ $1 == --stripped ]] && { original+=("$1"); shift; }
    # One short run: the quick compiler alone finishes sooner than tiered.
    java -XX:TieredStopAtLevel=1 -XX:+UseParallelGC -cp "$work/verify:$asm_cp" \
            Verify "${original[@]}" "$1" "$3" > "$2.unsorted" \
        && LC_ALL=C sort "$2.unsorted" > "$2"
}
echo "compiled Verify.java in $(since "$step")"

# Build the corpus.
step=$(now)
jimage extract --dir "$work/corpus" "$java_home/lib/modules" || die "jimage extract failed"
class_list "$work/corpus" > "$work/corpus.classes"
count=$(wc -l < "$work/corpus.classes")
[[ $count -gt 1000 ]] || die "corpus has only $count class files"
corpus_size=$(class_bytes "$work/corpus")
echo "corpus: $count class files, $corpus_size bytes, from $java_home (extracted in $(since "$step"))"

# Baseline.
step=$(now)
verify "$work/corpus" "$work/baseline.list" "$work/baseline.details" || die "Verify failed on the corpus"
baseline=$(wc -l < "$work/baseline.list")
echo "baseline: $baseline classes fail before processing (checked in $(since "$step"))"
sed -n '1,20s/^/  /p' "$work/baseline.list"
# A class that cannot even be read before processing hides whatever processing
# does to it, so a large baseline (say, a class file version this ASM cannot
# read) would let everything pass.
if [[ $baseline -gt $((count / 100)) ]]; then
    sed -n '1,10p' "$work/baseline.details"
    die "$baseline of $count classes fail before processing; the check would mean little"
fi

failed_modes=()
passed=0
for mode in "${modes[@]}"; do
    options=()
    [[ $mode == default ]] || IFS=, read -r -a options <<< "$mode"
    echo "== mode $mode"
    mode_start=$(now)
    failures=0
    fail() {
        echo "FAIL [$mode]: $*"
        failures=$((failures + 1))
    }

    step=$(now)
    copy=$work/copy
    rm -rf "$copy"
    cp -R "$work/corpus" "$copy" || die "cannot copy the corpus"
    echo "copied the corpus in $(since "$step")"

    step=$(now)
    (cd "$copy" && "$tool" "${options[@]}" .) > "$work/tool.out" 2>&1
    status=$?
    echo "parvela${options[*]:+ ${options[*]}} . exited with status $status in $(since "$step")"
    if [[ $status -ne 0 ]] || grep -q '^Error' "$work/tool.out"; then
        grep -m 5 '^Error' "$work/tool.out" || tail -n 10 "$work/tool.out"
        fail "parvela did not succeed"
    else
        step=$(now)
        if ! class_list "$copy" | cmp -s - "$work/corpus.classes"; then
            fail "the set of class files changed:"
            class_list "$copy" | diff "$work/corpus.classes" - | head -n 20
        fi
        # Module descriptors are left exactly as they are.
        while IFS= read -r descriptor; do
            cmp -s "$work/corpus/$descriptor" "$copy/$descriptor" || fail "$descriptor changed"
        done < <(grep '/module-info\.class$' "$work/corpus.classes")
        size=$(class_bytes "$copy")
        echo "class files: $corpus_size -> $size bytes (listed in $(since "$step"))"
        [[ $size -lt $corpus_size ]] || fail "processed class files are not smaller ($size >= $corpus_size bytes)"

        step=$(now)
        stripped=()
        [[ ,$mode, == *,-s,* ]] && stripped=(--stripped)
        if verify --original "$work/corpus" "${stripped[@]}" "$copy" "$work/after.list" "$work/after.details"; then
            # A problem is new unless the baseline reported the same line
            # for the same class.
            LC_ALL=C comm -13 <(problems "$work/baseline.details") <(problems "$work/after.details") \
                > "$work/new.problems"
            cut -f1 "$work/new.problems" | uniq > "$work/new.list"
            new=$(wc -l < "$work/new.list")
            echo "verified in $(since "$step"): $(wc -l < "$work/after.list") classes fail, $new of them with new problems"
            if [[ $new -gt 0 ]]; then
                fail "$new classes have new problems after processing (first 25 shown, 4 lines each):"
                head -n 25 "$work/new.list" | while IFS= read -r cls; do
                    echo "  $cls"
                    awk -F'\t' -v c="$cls" '$1 == c && n++ < 4 { print "      " substr($2, 1, 400) }' \
                        "$work/new.problems"
                done
            fi
        else
            fail "Verify failed on the processed corpus"
        fi
    fi
    step=$(now)
    rm -rf "$copy"
    echo "removed the copy in $(since "$step")"
    echo "mode $mode: $([[ $failures -eq 0 ]] && echo passed || echo failed) in $(since "$mode_start")"
    if [[ $failures -eq 0 ]]; then
        passed=$((passed + 1))
    else
        failed_modes+=("$mode")
    fi
done

echo "total time $(since "$total_start")"
echo "corpus: ${passed} passed, ${#failed_modes[@]} failed"
[[ ${#failed_modes[@]} -eq 0 ]] || { echo "failed modes: ${failed_modes[*]}"; exit 1; }
exit 0
