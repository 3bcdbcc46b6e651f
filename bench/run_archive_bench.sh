#!/usr/bin/env bash
# Speed and memory of parvela over one archive holding the Java platform's
# classes, processed in place, side by side with the floor: a user
# repacking the same jar by hand, "unzip -q" to a directory, then "zip -q -r"
# of it.
#
# The classes are extracted from the installed JDK (jimage extract) and
# packed with "zip -q -r" at zip's default level 6 into platform.jar (about
# 26,500 classes). Each round times, one after the other, on fresh copies:
#   floor -1   unzip, then zip at level 1, the level parvela deflates
#              changed classes at (archive/entry_codec.h)
#   floor -6   unzip, then zip at level 6, the level the jar was packed at
#   parvela    parvela platform.jar
# Alternating within a round spreads the machine's moods evenly. It prints
# the median wall time of each, parvela's ratio to each floor, its peak
# resident memory (largest over the rounds) with its ratio to the size of
# the classes uncompressed, and the size of the jar before and after.
#
# Usage: bench/run_archive_bench.sh path/to/parvela [rounds]   (default 5)
# Needs: a JDK (java, jimage), zip, unzip and GNU time at /usr/bin/time.
# Scratch space: about 4 times the classes (500 MB) in $TMPDIR.
set -euo pipefail
tool=$(realpath "${1:?usage: run_archive_bench.sh path/to/parvela [rounds]}")
rounds=${2:-5}
for command in /usr/bin/time zip unzip jimage; do
  command -v "$command" > /dev/null || { echo "$command is needed" >&2; exit 1; }
done
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/describe_machine.sh"
describe_machine "$tool" "$work"

jimage extract --dir "$work/platform" "$java_home/lib/modules"
(cd "$work/platform" && zip -q -r -X "$work/platform.jar" .)
count=$(unzip -Z1 "$work/platform.jar" | grep -c '\.class$')
bytes=$(find "$work/platform" -name '*.class' -printf '%s\n' | awk '{s += $1} END {print s}')
rm -rf "$work/platform"
printf 'platform.jar: %d entries, %d classes, %.1f MB of classes, %.1f MB packed\n' \
  "$(unzip -Z1 "$work/platform.jar" | wc -l)" "$count" "$(echo "$bytes / 1000000" | bc -l)" \
  "$(echo "$(stat -c %s "$work/platform.jar") / 1000000" | bc -l)"

# Runs a command under GNU time, which leaves "<wall seconds> <peak KB>" in
# $work/time.
timed() { /usr/bin/time -f '%e %M' -o "$work/time" "$@"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
repack() { # <level>: unzip to a directory, zip it at the level
  unzip -q "$work/input.jar" -d "$work/unpacked" && (cd "$work/unpacked" && zip -q -r "-$1" "$work/repacked.jar" .)
}
fresh() { rm -rf "$work/unpacked" "$work/repacked.jar" && cp "$work/platform.jar" "$work/input.jar" && sync; }

declare -A walls=() sizes=()
peak=0
for ((round = 1; round <= rounds; round++)); do
  for level in 1 6; do
    fresh
    timed bash -c "$(declare -f repack); work='$work'; repack $level"
    read -r wall _ < "$work/time"
    walls[floor$level]+="$wall "
    sizes[floor$level]=$(stat -c %s "$work/repacked.jar")
  done
  fresh
  (cd "$work" && timed "$tool" input.jar > "$work/log")
  read -r wall kb < "$work/time"
  walls[parvela]+="$wall "
  [[ $peak -ge $kb ]] || peak=$kb
  sizes[parvela]=$(stat -c %s "$work/input.jar")
done

parvela=$(tr ' ' '\n' <<< "${walls[parvela]}" | grep . | median)
for level in 1 6; do
  floor=$(tr ' ' '\n' <<< "${walls[floor$level]}" | grep . | median)
  printf '  %-22s median %6.2f s   jar %5.1f MB   (rounds: %s)\n' "floor, zip -$level" "$floor" \
    "$(echo "${sizes[floor$level]} / 1000000" | bc -l)" "${walls[floor$level]% }"
  eval "floor$level=$floor"
done
printf '  %-22s median %6.2f s   jar %5.1f MB   (rounds: %s)\n' "parvela platform.jar" "$parvela" \
  "$(echo "${sizes[parvela]} / 1000000" | bc -l)" "${walls[parvela]% }"
printf '  parvela / floor: %.2fx (zip -1), %.2fx (zip -6)\n' "$(echo "$parvela / $floor1" | bc -l)" \
  "$(echo "$parvela / $floor6" | bc -l)"
printf '  parvela peak memory %.0f MB = %.2fx the classes uncompressed\n' "$(echo "$peak / 1024" | bc -l)" \
  "$(echo "$peak * 1024 / $bytes" | bc -l)"
printf '  platform.jar %d -> %d bytes (%.1f%% smaller)\n' "$(stat -c %s "$work/platform.jar")" "${sizes[parvela]}" \
  "$(echo "100 - 100 * ${sizes[parvela]} / $(stat -c %s "$work/platform.jar")" | bc -l)"
echo "  $(tail -n 1 "$work/log")"
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
