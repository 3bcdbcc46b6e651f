#!/usr/bin/env bash
# Requires the parvela under test to do exactly what the reference build
# does (build_reference.sh): on identical copies of one input set, given the
# same options and the same class files in the same order, both must print
# the same console text, end with the same exit status and leave identical
# trees behind, byte for byte.
#
#   run_sameness.sh <parvela> <reference-parvela> <inputs-dir> <set> <mode>
#
# <set> is a directory of <inputs-dir> with its <set>.list (prepare_inputs.sh);
# <mode> is "default" or options joined by commas, e.g. "-f,-n$".
set -uo pipefail
tool=$(realpath "$1")
reference=$(realpath "$2")
inputs=$(realpath "$3")
set=$4
mode=$5
options=()
[[ $mode == default ]] || IFS=, read -r -a options <<< "$mode"

fail() { echo "FAIL: $*"; exit 1; }
[[ -f $inputs/$set.list ]] || fail "no input list $inputs/$set.list"
mapfile -t files < "$inputs/$set.list"
[[ ${#files[@]} -gt 0 ]] || fail "input set $set is empty"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for side in reference candidate; do
  cp -a "$inputs/$set" "$work/$side" || fail "copying the inputs"
done
(cd "$work/reference" && "$reference" "${options[@]}" "${files[@]}") > "$work/reference.out"
echo "exit status $?" >> "$work/reference.out"
(cd "$work/candidate" && "$tool" "${options[@]}" "${files[@]}") > "$work/candidate.out"
echo "exit status $?" >> "$work/candidate.out"

# Two runs that both refused the input, or changed nothing, prove nothing.
[[ $(tail -n 1 "$work/reference.out") == "exit status 0" ]] ||
  fail "the reference build failed on $set: $(tail -n 2 "$work/reference.out" | head -n 1)"
diff -rq "$inputs/$set" "$work/reference" > /dev/null && fail "the reference build changed no file of $set"

status=0
if ! cmp -s "$work/reference.out" "$work/candidate.out"; then
  echo "console text differs ($(wc -l < "$work/reference.out") lines from the reference, $(wc -l < "$work/candidate.out") now):"
  diff "$work/reference.out" "$work/candidate.out" | head -n 20
  status=1
fi
if ! diff -rq "$work/reference" "$work/candidate" > "$work/trees.diff"; then
  echo "trees differ in $(wc -l < "$work/trees.diff") places:"
  head -n 20 "$work/trees.diff"
  status=1
fi
[[ $status -eq 0 ]] || fail "parvela in mode $mode differs from the reference build on $set"
echo "same console text ($(wc -l < "$work/reference.out") lines) and trees on $set (${#files[@]} class files), mode $mode"
