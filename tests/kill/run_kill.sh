#!/usr/bin/env bash
# Kills parvela outright (SIGKILL) at one file operation after another, runs
# the same command again, and checks that the tree ends up exactly as one
# uninterrupted run leaves it (when the kill came before the commit point)
# or as one uninterrupted run followed by a second run (when it came after),
# with no file of the tool's own left anywhere.
#
#   run_kill.sh <parvela> <fault-library> small|large [no-exchange]
#
# small: seven classes in two directories, killed at every counted call of
#        the run (opening, creating, writing, syncing, renaming, linking,
#        removing, setting a mode or owner: see tests/faults/fail_write.cpp).
# no-exchange: the file system cannot swap names (renameat2 with
#        RENAME_EXCHANGE fails), so every input first gets a second name
#        (a hard link) and is then replaced by a rename, as on Windows.
# large: about 2,600 classes of the platform, killed at 23 points spread
#        over loading, staging, the commit and the removal of the old files,
#        with reading and staging on their own threads.
set -uo pipefail

. "$(dirname "$0")/tree_state.sh"

[[ $# -eq 3 || ( $# -eq 4 && $4 == no-exchange ) ]] || die "usage: $0 <parvela> <fault-library> small|large [no-exchange]"
tool=$(realpath "$1") || die "no tool $1"
library=$(realpath "$2") || die "no library $2"
size=$3
exchange=()
[[ $# -eq 4 ]] && exchange=(PARVELA_FAULT_NO_EXCHANGE=1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree

case $size in
    small)
        mkdir -p "$work/src/sub"
        for i in 1 2 3 4 5; do
            printf 'public class C%s { private int unused%s; private static int hidden%s() { return %s; } public static int value() { return sub.D.value() + %s; } }\n' \
                "$i" "$i" "$i" "$i" "$i" > "$work/src/C$i.java"
        done
        for name in D E; do
            printf 'package sub; public class %s { private long unused; private static int helper() { return 7; } public static int value() { return helper(); } }\n' \
                "$name" > "$work/src/sub/$name.java"
        done
        javac -g -d "$tree" "$work"/src/*.java "$work"/src/sub/*.java > "$work/javac.log" 2>&1 ||
            { cat "$work/javac.log"; die "javac failed"; }
        ;;
    large)
        extract_platform "$work/jdk" '/java.base/java/(util|lang|io|net|time|text)/.*'
        mv "$work/jdk/java.base" "$tree"
        ;;
    *)
        die "unknown size $size"
        ;;
esac
# A user's build output has been on disk for a while.
sync -f "$tree"
echo "tree: $(find "$tree" -name '*.class' | wc -l) class files"

# run <directory> <environment assignment>...: parvela over the directory,
# the fault library preloaded; sets status, output in $work/out.
run() {
    local directory=$1
    shift
    # The shell's own notice of a killed child goes, with its standard
    # error, to nowhere.
    { (cd "$directory" && env "${exchange[@]}" "$@" LD_PRELOAD="$library" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        timeout 120 "$tool" .) > "$work/out" 2> "$work/err"; } 2> /dev/null
    status=$?
}

# The trees of one uninterrupted run and of two.
cp -a "$tree" "$work/once"
run "$work/once" PARVELA_FAULT_LOG="$work/calls"
[[ $status -eq 0 ]] || { cat "$work/out"; die "the uninterrupted run failed with status $status"; }
cp -a "$work/once" "$work/twice"
run "$work/twice"
[[ $status -eq 0 ]] || { cat "$work/out"; die "the second uninterrupted run failed with status $status"; }
snapshot "$work/once" > "$work/once.snapshot"
snapshot "$work/twice" > "$work/twice.snapshot"
cmp -s "$work/once.snapshot" "$work/twice.snapshot" && echo "(a second run writes the same bytes again: both expectations are one tree)"
calls=$(wc -l < "$work/calls")
echo "an uninterrupted run makes $calls counted calls"

# The phases of the run, by the call that begins each.
first_of() { grep -m1 -n -E "$1" "$work/calls" | cut -d: -f1; }
staging=$(first_of ' mkstemps ')
commit=$(first_of ' syncfs ')
mark=$(first_of ' open .*\.parvela-commit-journal$')
removal=$(first_of ' unlink ')
[[ -n $staging && -n $commit && -n $mark && -n $removal ]] || die "the run's calls lack a phase (staging $staging, commit $commit, mark $mark, removal $removal)"

points=()
if [[ $size == small ]]; then
    for ((k = 1; k <= calls; k++)); do points+=("$k"); done
else
    # Five points in each phase, evenly spread, and the calls around the
    # commit point: opening the primary journal, writing the mark, syncing it.
    spread() {
        local from=$1 to=$2
        for i in 0 1 2 3 4; do points+=($((from + (to - from) * i / 5))); done
    }
    spread 1 "$staging"
    spread "$staging" "$commit"
    spread "$commit" "$mark"
    spread "$removal" "$calls"
    points+=("$mark" $((mark + 1)) $((mark + 2)))
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
before=0
after=0
for k in "${points[@]}"; do
    rm -rf "$work/killed"
    cp -a "$tree" "$work/killed"
    run "$work/killed" PARVELA_FAULT_KILL="$k"
    if [[ $status -ne 137 ]]; then
        fail "kill at call $k: status $status, expected 137 (killed)"
        continue
    fi
    # Where the kill came: after the commit point when the primary journal
    # is marked, or when the run had finished all but ending.
    journals=$(find "$work/killed" -name .parvela-commit-journal | wc -l)
    leftovers=$(find "$work/killed" -name '.*.parvela-*' | wc -l)
    if grep -qx committed $(find "$work/killed" -name .parvela-commit-journal) /dev/null; then
        expected=twice
    elif [[ $journals -eq 0 && $leftovers -eq 0 ]] && snapshot "$work/killed" > "$work/killed.snapshot" &&
        cmp -s "$work/killed.snapshot" "$work/once.snapshot"; then
        expected=twice
    else
        expected=once
    fi
    [[ $expected == once ]] && before=$((before + 1)) || after=$((after + 1))

    run "$work/killed"
    if [[ $status -ne 0 ]]; then
        fail "kill at call $k: the next run failed with status $status"
        head -n 5 "$work/out"
        continue
    fi
    # The next run says what it put right, once.
    recovered=$(grep -c -E '^(Restored [0-9]+ files|Finished removing [0-9]+ old files) of an interrupted run in ' "$work/out")
    [[ $recovered -eq $((journals > 0 ? 1 : 0)) ]] ||
        fail "kill at call $k: $journals journals found, $recovered recovery lines"
    tidied=$(grep -c -E '^Removed [0-9]+ temporary files of an interrupted run in \.$' "$work/out")
    [[ $journals -gt 0 || $leftovers -eq 0 || $tidied -eq 1 ]] ||
        fail "kill at call $k: $leftovers leftover files but no line for their removal"
    snapshot "$work/killed" > "$work/killed.snapshot"
    if ! cmp -s "$work/killed.snapshot" "$work/$expected.snapshot"; then
        fail "kill at call $k ($expected expected): the tree differs"
        diff "$work/killed.snapshot" "$work/$expected.snapshot" | head -n 10
    fi
done
echo "${#points[@]} kill points: $before before the commit point, $after after it"
[[ $before -gt 0 && $after -gt 0 ]] || fail "the kill points did not fall on both sides of the commit point"
[[ $failures -eq 0 ]] || exit 1
echo "ok"
