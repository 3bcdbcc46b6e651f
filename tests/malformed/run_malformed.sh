#!/usr/bin/env bash
# Runs parvela on a tree holding one malformed case next to a valid class and
# checks that the run is refused cleanly.
#
#   run_malformed.sh <parvela> <make_malformed> <Valid.class> <case>
#   run_malformed.sh --check-table <make_malformed>
#
# The first form looks the case up in cases.txt (beside this script), writes
# its files with make_malformed into pkg/ of a fresh tree that also holds
# Valid.class (compiled with javac from Valid.java beside this script: a
# class that parvela would shrink), runs "parvela ." in the tree and
# requires:
#   - exit status 1, within 60 seconds, and nothing on standard error
#     (a sanitizer report would land there);
#   - exactly one line carrying "Error: ", holding the message of cases.txt
#     and ending with ": <file>" for the file of cases.txt;
#   - every file in the tree byte-identical afterwards, and no file added
#     or removed (a leftover temporary file shows up here).
# The second form checks that every case make_malformed knows has a line in
# cases.txt and the other way round.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
table=$here/cases.txt

die() {
    echo "FAIL: $*"
    exit 1
}

# Prints the case names of cases.txt, one a line.
table_cases() {
    sed -e '/^[[:space:]]*#/d' -e '/^[[:space:]]*$/d' "$table" | awk -F'|' '{ gsub(/[[:space:]]/, "", $1); print $1 }'
}

# PARVELA_TARGET=windows: the tool and the generator are Windows programs;
# the generator runs under wine (the tool's wrapper sees to the tool), and
# the tool names files with '\' between directories.
generate() {
    if [[ ${PARVELA_TARGET:-} == windows ]]; then
        bash "$here/../windows/wine_run.sh" "$PARVELA_WINE_HOME" "$generator" "$@" | tr -d '\r'
        return "${PIPESTATUS[0]}"
    fi
    "$generator" "$@"
}

if [[ ${1:-} == --check-table ]]; then
    [[ $# -eq 2 ]] || die "usage: $0 --check-table <make_malformed>"
    generator=$2
    difference=$(diff <(table_cases | sort) <(generate --list | sort)) || {
        echo "$difference"
        die "cases.txt (<) and make_malformed (>) list different cases"
    }
    echo "$(table_cases | wc -l) cases, each with its expected error"
    exit 0
fi

[[ $# -eq 4 ]] || die "usage: $0 <parvela> <make_malformed> <Valid.class> <case>"
tool=$(realpath "$1") || die "no tool $1"
generator=$(realpath "$2") || die "no generator $2"
valid=$3
case_name=$4
[[ -f $valid ]] || die "no valid class $valid"

row=$(sed -e '/^[[:space:]]*#/d' "$table" | awk -F'|' -v c="$case_name" '{ n = $1; gsub(/[[:space:]]/, "", n) } n == c')
[[ -n $row ]] || die "no case $case_name in $table"
trim() { sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//'; }
files=$(cut -d'|' -f2 <<< "$row" | trim)
message=$(cut -d'|' -f3- <<< "$row" | trim)
[[ -n $files && -n $message ]] || die "incomplete line for $case_name in $table"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/pkg"

cp "$valid" "$tree/Valid.class"
generate "$case_name" "$tree/pkg" || die "make_malformed could not write case $case_name"

snapshot() {
    (cd "$tree" && find . -print | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
snapshot > "$work/before"

(cd "$tree" && timeout 60 "$tool" .) > "$work/stdout" 2> "$work/stderr"
status=$?

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "== $case_name: parvela exited with status $status"
cat "$work/stdout"
[[ $status -ne 124 ]] || fail "parvela did not finish within 60 seconds"
[[ $status -eq 1 ]] || fail "exit status $status, expected 1"
if [[ -s $work/stderr ]]; then
    head -n 60 "$work/stderr"
    fail "parvela wrote to standard error"
fi

error_lines=$(grep -c 'Error: ' "$work/stdout")
if [[ $error_lines -ne 1 ]]; then
    fail "$error_lines lines carry \"Error: \", expected exactly one"
else
    line=$(grep 'Error: ' "$work/stdout")
    [[ $line == *"$message"* ]] || fail "the error line does not say \"$message\""
    named=0
    for file in $files; do
        [[ ${PARVELA_TARGET:-} == windows ]] && file=${file//\//\\}
        [[ $line == *": $file" ]] && named=1
    done
    [[ $named -eq 1 ]] || fail "the error line does not end with \": <file>\" for any of: $files"
fi

snapshot > "$work/after"
if ! diff -u --label before --label after "$work/before" "$work/after"; then
    fail "the tree changed (files above: listing, then sha256)"
fi

[[ $failures -eq 0 ]] || exit 1
echo "ok"
