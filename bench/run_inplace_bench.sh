#!/usr/bin/env bash
# parvela against the floor of rewriting a tree in place, durably.
#
# A user's compiled classes have been on disk for a while, so every tree is
# synced before it is timed. The floor is what any tool that rewrites every
# file of the tree and leaves it on disk has to do at least: copy it, put
# the copy on disk, remove the original:
#
#   cp -a tree copy && sync -f copy && rm -rf tree
#
# against which parvela runs over another synced copy, followed by
# `sync -f .` (parvela puts the new classes on disk before it replaces the
# old ones; what is left then is the removal of the old files). The rounds
# alternate the two. Prints the median wall times, their ratio, and
# parvela's peak resident memory against the size of the class files.
#
# Usage: bench/run_inplace_bench.sh path/to/parvela [rounds] [corpus]
#   rounds  default 5
#   corpus  platform (every class of the JDK, the default) or java.base
# Needs: a JDK (java, jimage) and GNU time at /usr/bin/time. Scratch space:
# about 3 times the corpus (400 MB for the platform) in $TMPDIR.
set -euo pipefail
tool=$(realpath "${1:?usage: run_inplace_bench.sh path/to/parvela [rounds] [corpus]}")
rounds=${2:-5}
corpus=${3:-platform}
if [[ ! -x /usr/bin/time ]]; then
  echo "GNU time is needed at /usr/bin/time (Debian/Ubuntu: apt-get install time)" >&2
  exit 1
fi
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/describe_machine.sh"
describe_machine "$tool" "$work"

case $corpus in
  platform) jimage extract --dir "$work/source" "$java_home/lib/modules" ;;
  java.base) jimage extract --dir "$work/source" --include 'regex:/java.base/.*' "$java_home/lib/modules" ;;
  *) echo "unknown corpus $corpus (platform or java.base)" >&2; exit 2 ;;
esac
count=$(find "$work/source" -name '*.class' | wc -l)
bytes=$(find "$work/source" -name '*.class' -printf '%s\n' | awk '{s += $1} END {print s}')
printf '%s: %d class files, %.1f MB of classes\n' "$corpus" "$count" "$(echo "$bytes / 1000000" | bc -l)"

# A synced copy of the corpus at $1, made outside the timing.
prepare() {
  rm -rf "$1"
  cp -a "$work/source" "$1"
  sync -f "$1"
}
# Runs a command under GNU time, which leaves "<wall seconds> <peak KB>" in
# $work/time.
timed() { /usr/bin/time -f '%e %M' -o "$work/time" "$@"; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

floors=""
runs=""
peak=0
for ((round = 1; round <= rounds; round++)); do
  prepare "$work/tree"
  timed sh -c 'cp -a "$1" "$2" && sync -f "$2" && rm -rf "$1"' floor "$work/tree" "$work/copy"
  read -r wall _ < "$work/time"
  floors+="$wall "
  rm -rf "$work/copy"

  prepare "$work/tree"
  timed sh -c 'cd "$1" && "$2" . > "$3" && sync -f .' run "$work/tree" "$tool" "$work/log"
  read -r wall kilobytes < "$work/time"
  runs+="$wall "
  [[ $peak -ge $kilobytes ]] || peak=$kilobytes
  rm -rf "$work/tree"
done

floor=$(median <<< "$floors")
run=$(median <<< "$runs")
printf '  floor (cp -a, sync -f, rm -rf)  median %6.2f s  (rounds: %s)\n' "$floor" "${floors% }"
printf '  parvela . && sync -f .          median %6.2f s  (rounds: %s)\n' "$run" "${runs% }"
printf '  ratio %.2fx the floor; peak %.0f MB = %.2fx the class bytes\n' "$(echo "$run / $floor" | bc -l)" \
  "$(echo "$peak / 1024" | bc -l)" "$(echo "$peak * 1024 / $bytes" | bc -l)"
echo "  $(tail -n 1 "$work/log")"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
