#!/usr/bin/env bash
# Runs parvela on a tree holding one archive it must refuse next to a valid
# class, and checks that the run is refused cleanly.
#
#   run_refusal.sh <parvela> <make_refused> <Valid.class> <case>
#   run_refusal.sh --check-table <make_refused>
#
# The first form looks the case up in refusals.txt (beside this script),
# writes app.jar with make_refused into a fresh tree that also holds
# Valid.class (a class that parvela would shrink), runs "parvela . app.jar"
# in the tree and requires:
#   - exit status 1, within 60 seconds, and nothing on standard error;
#   - exactly one line carrying "Error: ", holding the message of
#     refusals.txt and ending with ": <what it names>";
#   - every file in the tree byte-identical afterwards, and no file added
#     or removed (a leftover staged file shows up here).
# The second form checks that every case make_refused knows has a line in
# refusals.txt and the other way round.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
table=$here/refusals.txt

die() {
    echo "FAIL: $*"
    exit 1
}

table_cases() {
    sed -e '/^[[:space:]]*#/d' -e '/^[[:space:]]*$/d' "$table" | awk -F'|' '{ gsub(/[[:space:]]/, "", $1); print $1 }'
}

# PARVELA_TARGET=windows: the generator is a Windows program run under wine.
generate() {
    if [[ ${PARVELA_TARGET:-} == windows ]]; then
        bash "$here/../windows/wine_run.sh" "$PARVELA_WINE_HOME" "$generator" "$@" | tr -d '\r'
        return "${PIPESTATUS[0]}"
    fi
    "$generator" "$@"
}

if [[ ${1:-} == --check-table ]]; then
    [[ $# -eq 2 ]] || die "usage: $0 --check-table <make_refused>"
    generator=$2
    difference=$(diff <(table_cases | sort) <(generate --list | sort)) || {
        echo "$difference"
        die "refusals.txt (<) and make_refused (>) list different cases"
    }
    echo "$(table_cases | wc -l) cases, each with its expected error"
    exit 0
fi

[[ $# -eq 4 ]] || die "usage: $0 <parvela> <make_refused> <Valid.class> <case>"
tool=$(realpath "$1") || die "no tool $1"
generator=$(realpath "$2") || die "no generator $2"
valid=$3
case_name=$4
[[ -f $valid ]] || die "no valid class $valid"

row=$(sed -e '/^[[:space:]]*#/d' "$table" | awk -F'|' -v c="$case_name" '{ n = $1; gsub(/[[:space:]]/, "", n) } n == c')
[[ -n $row ]] || die "no case $case_name in $table"
trim() { sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//'; }
named=$(cut -d'|' -f2 <<< "$row" | trim)
message=$(cut -d'|' -f3- <<< "$row" | trim)
[[ -n $named && -n $message ]] || die "incomplete line for $case_name in $table"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree"
cp "$valid" "$tree/Valid.class"
generate "$case_name" "$tree" || die "make_refused could not write case $case_name"

snapshot() {
    (cd "$tree" && find . -print | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
snapshot > "$work/before"

(cd "$tree" && timeout 60 "$tool" . app.jar) > "$work/stdout" 2> "$work/stderr"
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
    [[ $line == "Error: $message"* ]] || fail "the error line does not start with \"Error: $message\""
    [[ $line == *": $named" ]] || fail "the error line does not end with \": $named\""
fi
snapshot > "$work/after"
diff -u --label before --label after "$work/before" "$work/after" || fail "the tree changed (files above: listing, then sha256)"

[[ $failures -eq 0 ]] || exit 1
echo "ok"
