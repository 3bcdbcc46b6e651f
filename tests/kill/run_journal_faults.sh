#!/usr/bin/env bash
# A run killed in the middle of its commit leaves journals; when they no
# longer match the files they list, the next run must refuse to touch
# anything, with one line naming the journal.
#
#   run_journal_faults.sh <parvela> <fault-library> <case>
#
# Cases (each starts from five classes in two directories, the run killed
# after the second of its five swaps):
#   cut_short        the primary journal has lost its last bytes
#   target_changed   a class the run had not yet replaced was changed since
#   swapped_changed  a class the run had replaced was changed since
#   read_only        the directory of a journal cannot be written to (the
#                    run is made as an unprivileged user when the test runs
#                    as root, who may write anywhere)
#   repaired         the control: nothing changed since, so the next run
#                    restores the tree and goes on
set -uo pipefail

. "$(dirname "$0")/tree_state.sh"

[[ $# -eq 3 ]] || die "usage: $0 <parvela> <fault-library> <case>"
tool=$(realpath "$1") || die "no tool $1"
library=$(realpath "$2") || die "no library $2"
case_name=$3

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$work/src/sub"
for i in 1 2 3; do
    printf 'public class C%s { private int unused%s; public static int value() { return %s; } }\n' "$i" "$i" "$i" > "$work/src/C$i.java"
done
for i in 4 5; do
    printf 'package sub; public class C%s { private int unused%s; public static int value() { return %s; } }\n' "$i" "$i" "$i" > "$work/src/sub/C$i.java"
done
javac -g -d "$tree" "$work"/src/*.java "$work"/src/sub/*.java > "$work/javac.log" 2>&1 || { cat "$work/javac.log"; die "javac failed"; }
cp -a "$tree" "$work/original"

# Kill the run as it makes its third swap: C1 and C2 are replaced, the rest not.
# A sanitizer runtime wants to be loaded first; the library does not use it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
calls=$work/calls
(cd "$work/original" && cp -a . "$work/probe" && cd "$work/probe" &&
    PARVELA_FAULT_LOG=$calls LD_PRELOAD=$library "$tool" . > /dev/null 2>&1) || die "the probe run failed"
third=$(grep -n ' renameat2 ' "$calls" | sed -n 3p | cut -d: -f1)
[[ -n $third ]] || die "the run made fewer than three swaps (renameat2 missing?)"
{ (cd "$tree" && PARVELA_FAULT_KILL=$third LD_PRELOAD=$library "$tool" . > /dev/null 2>&1); } 2> /dev/null
[[ -f $tree/.parvela-commit-journal && -f $tree/sub/.parvela-commit-journal ]] || die "the killed run left no journals"
cmp -s "$tree/C1.class" "$work/original/C1.class" && die "C1.class was not replaced before the kill"
cmp -s "$tree/C3.class" "$work/original/C3.class" || die "C3.class was replaced before the kill"


runner=()
case $case_name in
    cut_short)
        truncate -s -20 "$tree/.parvela-commit-journal"
        expected="Error: Cannot recover the interrupted run recorded in $tree/.parvela-commit-journal: it is cut short or damaged"
        ;;
    target_changed)
        printf 'x' >> "$tree/C3.class"
        expected="Error: Cannot recover the interrupted run recorded in $tree/.parvela-commit-journal: $tree/C3.class has changed"
        ;;
    swapped_changed)
        printf 'x' >> "$tree/C1.class"
        expected="Error: Cannot recover the interrupted run recorded in $tree/.parvela-commit-journal: $tree/C1.class has changed"
        ;;
    read_only)
        if [[ $(id -u) -eq 0 ]]; then
            command -v setpriv > /dev/null || die "setpriv (util-linux) is needed to run as an unprivileged user"
            chmod 755 "$work"
            chmod -R a+rX "$tree"
            chmod -R a+w "$tree"
            runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        fi
        chmod a-w "$tree/sub"
        expected="Error: Cannot recover the interrupted run recorded in $tree/.parvela-commit-journal: cannot write in $tree/sub"
        ;;
    repaired)
        expected="Restored 2 files of an interrupted run in $tree"
        ;;
    *)
        die "unknown case $case_name"
        ;;
esac

snapshot "$tree" > "$work/before"
(cd "$tree" && "${runner[@]}" timeout 60 "$tool" .) > "$work/out" 2> "$work/err"
status=$?
echo "== $case_name: parvela exited with status $status"
cat "$work/out" "$work/err"
[[ -s $work/err ]] && die "parvela wrote to standard error"
grep -qxF "$expected" "$work/out" || die "expected the line: $expected"

if [[ $case_name == repaired ]]; then
    [[ $status -eq 0 ]] || die "status $status, expected 0"
    # The tree is as one uninterrupted run leaves it.
    (cd "$work/original" && "$tool" . > /dev/null) || die "the uninterrupted run failed"
    diff -r "$work/original" "$tree" || die "the tree differs from one uninterrupted run's"
    [[ -z $(find "$tree" -name '.*') ]] || die "hidden files were left"
else
    [[ $status -eq 1 ]] || die "status $status, expected 1"
    [[ $(grep -c . "$work/out") -eq 2 ]] || die "more than the banner and the error were printed"
    snapshot "$tree" > "$work/after"
    diff -u --label before --label after "$work/before" "$work/after" || die "the tree changed"
fi
echo "ok"
