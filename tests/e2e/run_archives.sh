#!/usr/bin/env bash
# A program packed as archives, processed in place in one mode.
#
#   run_archives.sh --prepare <dir>
#   run_archives.sh <parvela> <layout> <mode> <dir>
#
# The program under archives/ (an application, a library and a plugin that
# call each other every way: callbacks, a class found by name, inheritance
# across archives, a package split over two of them, resources read from
# the application's archive) is compiled and packed once, by --prepare, in
# three layouts, each run once for the output to expect:
#   one       everything in app.jar (written by jar: data descriptors, a
#             manifest naming the main class) with a stored nested archive;
#             processed as "parvela app.jar"
#   several   app.jar (written by zip: deflated classes and resources, a
#             stored resource and a stored nested archive), lib.jar (jar)
#             and plugin.jar (jar --no-compress: every entry stored);
#             processed as "parvela '*.jar'", the tool matching the pattern
#   mixed     app.jar with the application and the plugin, the library as a
#             class directory; processed as "parvela app.jar classes"
# The second form processes a copy of a layout (status 0) and runs it under
# -Xverify:all with the same output and status required; so is a copy of
# the result processed again. Each processed archive must pass "unzip -t"
# and "jar tf" and list, read straight from its bytes (ZipEntries.java),
# the same entries in the same order as the original, every entry that is
# not a class byte for byte the same (compressed form, CRC, central record
# but for its offset) and every class with its compression method. The
# archives and class files together must be smaller than before.
# A mode is "default" or options joined by commas.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$here/archives
fail() { echo "FAIL: $*"; exit 1; }

run_program() { # <dir> <classpath> <output-file>: runs the program there, prints its status
  local status=0
  (cd "$1" && timeout 120 java -Xverify:all -cp "$2" app.Main > "$3" 2> "$3.err") || status=$?
  echo "$status"
}

if [ "${1:-}" = --prepare ]; then
  [ $# -eq 2 ] || fail "usage: $0 --prepare <dir>"
  rm -rf "$2" && mkdir -p "$2" && cd "$2"
  work=$PWD
  javac --release 11 -g -d classes $(find "$source_dir/src" -name '*.java') 2> javac.log || { cat javac.log; fail "javac failed"; }
  javac -d tools "$source_dir/ZipEntries.java" || fail "javac failed on ZipEntries.java"
  resources=$source_dir/resources
  # A nested archive, to be copied unchanged and never entered.
  (cd classes && jar --create --file ../nested.jar lib)
  mkdir -p nest/lib && cp nested.jar nest/lib/

  mkdir -p one/orig several/orig mixed/orig
  jar --create --file one/orig/app.jar --main-class app.Main -C classes . -C "$resources" .
  (cd nest && jar --update --no-compress --file ../one/orig/app.jar lib/nested.jar)
  echo app.jar > one/classpath
  echo app.jar > one/arguments

  (cd classes && zip -q -r -X "$work/several/orig/app.jar" app)
  (cd "$resources" && zip -q -X "$work/several/orig/app.jar" app/messages.properties &&
    zip -q -0 -X "$work/several/orig/app.jar" app/banner.txt)
  (cd nest && zip -q -0 -X "$work/several/orig/app.jar" lib/nested.jar)
  (cd classes && jar --create --file ../several/orig/lib.jar $(find lib -name '*.class' ! -name Extra.class) &&
    jar --create --no-compress --file ../several/orig/plugin.jar plugin lib/Extra.class)
  echo app.jar:lib.jar:plugin.jar > several/classpath
  echo '*.jar' > several/arguments

  (cd classes && zip -q -r -X "$work/mixed/orig/app.jar" app plugin)
  (cd "$resources" && zip -q -r -X "$work/mixed/orig/app.jar" app)
  mkdir -p mixed/orig/classes && cp -R classes/lib mixed/orig/classes/
  echo app.jar:classes > mixed/classpath
  echo 'app.jar classes' > mixed/arguments

  listings=()
  for layout in one several mixed; do
    status=$(run_program "$layout/orig" "$(cat "$layout/classpath")" "$work/$layout/orig.out")
    [ "$status" -eq 0 ] || { cat "$layout/orig.out.err"; fail "the $layout program exited with status $status"; }
    grep -q "shout 3 gamma" "$layout/orig.out" || fail "the $layout program did not run through its plugin"
    for jar in "$layout"/orig/*.jar; do listings+=("$jar" "$layout/entries-$(basename "$jar")"); done
  done
  java -cp tools ZipEntries "${listings[@]}"
  echo "prepared in $work"
  exit 0
fi

[ $# -eq 4 ] || fail "usage: $0 <parvela> <layout> <mode> <dir>"
tool=$(realpath "$1")
layout=$2
mode=$3
prepared=$(realpath "$4")/$layout
[ -f "$prepared/orig.out" ] || fail "no prepared layout $prepared"
options=()
[ "$mode" = default ] || IFS=, read -r -a options <<<"$mode"
read -r -a arguments < "$prepared/arguments"
classpath=$(cat "$prepared/classpath")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp -R "$prepared/orig" orig
jars=$(cd orig && ls *.jar)

total_size() { find "$1" -type f \( -name '*.jar' -o -name '*.class' \) -printf '%s\n' | awk '{ s += $1 } END { print s }'; }

failures=0
problem() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { # <dir> <label>: processes the copy in <dir>, runs it, checks its archives
  local dir=$1 label=$2 status=0 listings=()
  (cd "$dir" && "$tool" "${options[@]}" "${arguments[@]}") > "$label.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$label.log"; fail "parvela over the $label copy exited with status $status"; }
  status=$(run_program "$dir" "$classpath" "$work/$label.out")
  if [ "$status" -ne 0 ] || ! diff -u --label original --label "$label" "$prepared/orig.out" "$label.out"; then
    head -n 40 "$label.out.err"
    problem "the $label program (status $status) differs from the original"
  fi
  for jar in $jars; do
    unzip -tq "$dir/$jar" > /dev/null || problem "unzip -t refuses the $label $jar"
    (cd "$dir" && jar tf "$jar") > /dev/null || problem "jar tf refuses the $label $jar"
    listings+=("$dir/$jar" "$label-entries-$jar")
  done
  java -cp "$(dirname "$prepared")/tools" ZipEntries "${listings[@]}"
  for jar in $jars; do
    diff -u "$prepared/entries-$jar" "$label-entries-$jar" || problem "the entries of the $label $jar changed beyond its classes"
  done
}

cp -R orig proc
check proc processed
before=$(total_size orig)
after=$(total_size proc)
[ "$after" -lt "$before" ] || problem "not smaller: $before -> $after bytes"
cp -R proc again
check again processed-twice
[ "$failures" -eq 0 ] || fail "$failures check(s) failed"
echo "PASS: $layout [$mode]: $before -> $after bytes, $(grep -c . "$prepared/orig.out") lines of output alike"
