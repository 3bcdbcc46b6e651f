#!/usr/bin/env bash
# Speed and memory of parvela over the Java platform's own classes, side by
# side with the floor: `cp -a` of the same tree, which reads and writes every
# byte once.
#
# The classes are extracted from the installed JDK (`jimage extract`). For
# the whole platform and for java.base alone (so that growth with size
# shows), each round times, one after the other, `cp -a` of the tree to a
# fresh directory and parvela over a fresh copy in each mode (default, -f,
# -n$). Alternating within a round spreads the machine's moods evenly. It
# prints the median wall time of each, its ratio to the copy, classes per
# second, and the peak resident memory (largest over the rounds) with its
# ratio to the size of the class files.
#
# Usage: bench/run_bench.sh path/to/parvela [rounds]   (default 5 rounds)
# Needs: a JDK (java, jimage) and GNU time at /usr/bin/time (Debian and
# Ubuntu: apt-get install time). Scratch space: about 3 times the corpus
# (400 MB) in $TMPDIR.
set -euo pipefail
tool=$(realpath "${1:?usage: run_bench.sh path/to/parvela [rounds]}")
rounds=${2:-5}
if [[ ! -x /usr/bin/time ]]; then
  echo "GNU time is needed at /usr/bin/time (Debian/Ubuntu: apt-get install time)" >&2
  exit 1
fi
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/describe_machine.sh"
describe_machine "$tool" "$work"

jimage extract --dir "$work/platform" "$java_home/lib/modules"
mkdir "$work/java.base"
mv "$work/platform/java.base" "$work/java.base/"
cp -a "$work/java.base/java.base" "$work/platform/"

# Runs a command under GNU time, which leaves "<wall seconds> <peak KB>" in
# $work/time.
timed() { /usr/bin/time -f '%e %M' -o "$work/time" "$@"; }

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

for corpus in platform java.base; do
  source_tree="$work/$corpus"
  count=$(find "$source_tree" -name '*.class' | wc -l)
  bytes=$(find "$source_tree" -name '*.class' -printf '%s\n' | awk '{s += $1} END {print s}')
  printf '\n%s: %d class files, %.1f MB of classes (tree %.1f MB)\n' "$corpus" "$count" \
    "$(echo "$bytes / 1000000" | bc -l)" "$(du -sb "$source_tree" | awk '{print $1 / 1000000}')"
  declare -A walls=() peaks=()
  for ((round = 1; round <= rounds; round++)); do
    rm -rf "$work/copy"
    timed cp -a "$source_tree" "$work/copy"
    read -r wall peak < "$work/time"
    walls[copy]+="$wall "
    for mode in default -f '-n$'; do
      options=()
      [[ $mode == default ]] || options=("$mode")
      rm -rf "$work/copy" && cp -a "$source_tree" "$work/copy"
      (cd "$work/copy" && timed "$tool" "${options[@]}" . > "$work/log-$mode")
      read -r wall peak < "$work/time"
      walls[$mode]+="$wall "
      [[ ${peaks[$mode]:-0} -ge $peak ]] || peaks[$mode]=$peak
    done
  done
  copy=$(tr ' ' '\n' <<< "${walls[copy]}" | grep . | median)
  printf '  %-14s median %6.2f s                      (rounds: %s)\n' "cp -a" "$copy" "${walls[copy]% }"
  for mode in default -f '-n$'; do
    wall=$(tr ' ' '\n' <<< "${walls[$mode]}" | grep . | median)
    printf '  %-14s median %6.2f s  %5.2fx copy  %7.0f classes/s  peak %4.0f MB = %.2fx classes  (rounds: %s)\n' \
      "parvela $mode" "$wall" "$(echo "$wall / $copy" | bc -l)" "$(echo "$count / $wall" | bc -l)" \
      "$(echo "${peaks[$mode]} / 1024" | bc -l)" "$(echo "${peaks[$mode]} * 1024 / $bytes" | bc -l)" "${walls[$mode]% }"
    echo "    $(tail -n 1 "$work/log-$mode")"
  done
  unset walls peaks
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
