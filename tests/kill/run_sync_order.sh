#!/usr/bin/env bash
# The order of a commit as the system sees it (strace): the staged data and
# the journals reach the disk before the first name changes, every swap is
# on disk before the commit point is marked, and the mark is on disk before
# the first old file is removed.
#
#   run_sync_order.sh <parvela>
#
# Skipped (status 77) where strace is missing or may not trace.
set -uo pipefail

. "$(dirname "$0")/tree_state.sh"

[[ $# -eq 1 ]] || die "usage: $0 <parvela>"
tool=$(realpath "$1") || die "no tool $1"
command -v strace > /dev/null || { echo "skipped: strace is not installed"; exit 77; }
strace -qq -o /dev/null true 2> /dev/null || { echo "skipped: strace may not trace here"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/sub"
for i in 1 2 3; do
    printf 'public class C%s { private int unused%s; public static int value() { return %s; } }\n' "$i" "$i" "$i" > "$work/src/C$i.java"
    printf 'package sub; public class D%s { private int unused%s; public static int value() { return %s; } }\n' "$i" "$i" "$i" > "$work/src/sub/D$i.java"
done
javac -g -d "$work/tree" "$work"/src/*.java "$work"/src/sub/*.java > "$work/javac.log" 2>&1 || { cat "$work/javac.log"; die "javac failed"; }

# The leak checker of a sanitizer build cannot run under ptrace; the other
# checks still do.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
(cd "$work/tree" && strace -f -qq -o "$work/trace" \
    -e trace=syncfs,fsync,fdatasync,rename,renameat,renameat2,link,linkat,unlink,unlinkat,write "$tool" .) > "$work/out" ||
    { cat "$work/out"; die "parvela failed under strace"; }
# One call a line, with the thread id stripped.
sed -E 's/^[0-9]+ +//' "$work/trace" | grep -v -E '^write\([12],' > "$work/calls"
cat "$work/calls"

line_of() { grep -n -m1 -E "$1" "$work/calls" | cut -d: -f1; }
last_of() { grep -n -E "$1" "$work/calls" | tail -n 1 | cut -d: -f1; }
first_sync=$(line_of '^(syncfs|fsync|fdatasync)\(')
first_name_change=$(line_of '^(rename|renameat|renameat2|link|linkat)\(')
first_swap=$(line_of '\.class", RENAME_EXCHANGE\)|^rename\(.*\.new", ".*\.class"\)')
last_swap=$(last_of '\.class", RENAME_EXCHANGE\)|^rename\(.*\.new", ".*\.class"\)')
mark=$(line_of '^write\([0-9]+, "committed\\n"')
first_removal=$(line_of '^(unlink|unlinkat)\(')
for name in first_sync first_name_change first_swap last_swap mark first_removal; do
    [[ -n ${!name} ]] || die "no $name in the trace"
done
[[ $first_sync -lt $first_name_change ]] || die "a name changed (line $first_name_change) before the first sync (line $first_sync)"
sync_before_mark=$(sed -n "$((last_swap + 1)),$((mark - 1))p" "$work/calls" | grep -c -E '^(syncfs|fsync|fdatasync)\(')
[[ $sync_before_mark -ge 1 ]] || die "no sync between the last swap (line $last_swap) and the mark (line $mark)"
sync_after_mark=$(sed -n "$((mark + 1)),$((first_removal - 1))p" "$work/calls" | grep -c -E '^(fsync|fdatasync)\(')
[[ $sync_after_mark -ge 1 ]] || die "the mark (line $mark) was not synced before the first removal (line $first_removal)"
echo "ok: sync at line $first_sync, first name change at $first_name_change, swaps $first_swap-$last_swap, mark at $mark, removals from $first_removal"
