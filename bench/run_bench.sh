#!/usr/bin/env bash
# Speed of a whole run over the Java platform's own classes (about 26,500
# class files, 120 MB), extracted from the installed JDK. Each round copies
# the corpus and times parvela over the copy; the median of the rounds is
# reported, for each option set given (default: none, then -f).
# Usage: bench/run_bench.sh path/to/parvela [rounds]
set -euo pipefail
tool=$(realpath "${1:?usage: run_bench.sh path/to/parvela [rounds]}")
rounds=${2:-3}
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

jimage extract --dir "$work/corpus" "$java_home/lib/modules"
count=$(find "$work/corpus" -name '*.class' | wc -l)
bytes=$(find "$work/corpus" -name '*.class' -printf '%s\n' | awk '{s += $1} END {print s}')
echo "corpus: $count class files, $bytes bytes"

for options in "" "-f"; do
  times=()
  for ((round = 1; round <= rounds; round++)); do
    rm -rf "$work/copy" && cp -r "$work/corpus" "$work/copy"
    start=$(date +%s.%N)
    (cd "$work/copy" && "$tool" $options . > "$work/log")
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (rounds + 1) / 2 ))p")
  echo "parvela ${options:-(no options)}: median ${median}s over $rounds rounds; $(tail -n 1 "$work/log")"
done
