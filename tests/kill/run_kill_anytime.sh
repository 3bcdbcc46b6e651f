#!/usr/bin/env bash
# Kills a run outright (SIGKILL to its process group) the moment its commit
# journal appears, wherever the run then is, and checks that the next run
# puts the tree right: exactly one uninterrupted run's tree when the kill
# came before the commit point, two runs' tree after it, no file of the
# tool's own left. Needs no help from the binary, so it also runs the
# Windows build under wine (PARVELA_TARGET=windows), where the commit takes
# the steps of a system without a swap of names.
#
#   run_kill_anytime.sh <parvela>
set -uo pipefail

. "$(dirname "$0")/tree_state.sh"

[[ $# -eq 1 ]] || die "usage: $0 <parvela>"
tool=$(realpath "$1") || die "no tool $1"
command -v setsid > /dev/null || die "setsid (util-linux) is needed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

extract_platform "$work/jdk" '/java.base/java/util/.*'
# Classes at the top, so that the primary journal is there (it goes to the
# directory of the first class).
mv "$work/jdk/java.base/java/util" "$work/tree"
echo "tree: $(find "$work/tree" -name '*.class' | wc -l) class files"


cp -a "$work/tree" "$work/once"
(cd "$work/once" && "$tool" . > "$work/out") || { cat "$work/out"; die "the uninterrupted run failed"; }
cp -a "$work/once" "$work/twice"
(cd "$work/twice" && "$tool" . > "$work/out") || { cat "$work/out"; die "the second uninterrupted run failed"; }
snapshot "$work/once" > "$work/once.snapshot"
snapshot "$work/twice" > "$work/twice.snapshot"

killed=$work/killed
for attempt in 1 2 3 4 5 6 7 8; do
    rm -rf "$killed"
    cp -a "$work/tree" "$killed"
    # In a session of its own, so that the whole process group (under wine:
    # the wrapper, wine and the program) can be killed at once.
    (cd "$killed" && exec setsid "$tool" . > "$work/out" 2>&1) &
    pid=$!
    while kill -0 "$pid" 2> /dev/null && [[ ! -e $killed/.parvela-commit-journal ]]; do :; done
    kill -KILL -- "-$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    if [[ ! -e $killed/.parvela-commit-journal ]]; then
        echo "attempt $attempt: the run was past its commit before it could be killed; again"
        continue
    fi
    expected=once
    grep -qx committed "$killed/.parvela-commit-journal" && expected=twice
    echo "attempt $attempt: killed during the commit ($(find "$killed" -name '.*' | wc -l) files of its own; expecting the $expected tree)"

    (cd "$killed" && "$tool" . > "$work/out")
    status=$?
    cat "$work/out" | head -n 3
    [[ $status -eq 0 ]] || die "the next run failed with status $status"
    grep -q -E '^(Restored [0-9]+ files|Finished removing [0-9]+ old files) of an interrupted run in ' "$work/out" ||
        die "the next run did not say what it put right"
    snapshot "$killed" > "$work/killed.snapshot"
    cmp -s "$work/killed.snapshot" "$work/$expected.snapshot" ||
        { diff "$work/killed.snapshot" "$work/$expected.snapshot" | head -n 10; die "the tree differs from the $expected tree"; }
    echo "ok"
    exit 0
done
die "no attempt caught the run during its commit"
