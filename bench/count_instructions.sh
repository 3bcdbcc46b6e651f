#!/usr/bin/env bash
# Instructions parvela executes over java.base (about 6,400 classes), counted
# by valgrind's callgrind: a measure of the tool's own work that, unlike wall
# time, does not depend on what else the machine is doing. Used to compare
# builds before and after a change.
#
# Usage: bench/count_instructions.sh path/to/parvela [option...]
#   Prints the count; keeps the profile (callgrind_annotate reads it) when
#   PROFILE_OUT names a file.
# Needs: a JDK (java, jimage) and valgrind.
set -euo pipefail
tool=$(realpath "${1:?usage: count_instructions.sh path/to/parvela [option...]}")
shift
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

jimage extract --dir "$work/corpus" --include 'regex:/java\.base/.*' "$java_home/lib/modules"
profile=${PROFILE_OUT:-$work/callgrind.out}
(cd "$work/corpus/java.base" &&
  valgrind --tool=callgrind --callgrind-out-file="$profile" "$tool" "$@" . > "$work/log" 2> "$work/valgrind")
tail -n 1 "$work/log"
grep -o 'Collected : [0-9]*' "$work/valgrind" | awk '{print $3 " instructions"}'
