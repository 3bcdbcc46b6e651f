#!/usr/bin/env bash
# Console behaviour of the tool: usage, warnings, errors, listings.
# Usage: run_console.sh <parvela> <case>; each case is one CTest test.
set -uo pipefail
tool=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }
# Runs the tool; output in $out, status in $status.
run() { out=$("$tool" "$@"); status=$?; }
expect_status() { [ "$status" -eq "$1" ] || fail "status $status, expected $1; output:"$'\n'"$out"; }
expect_line() { grep -qxF -- "$1" <<<"$out" || fail "missing line [$1] in:"$'\n'"$out"; }
expect_no_line() { ! grep -qF -- "$1" <<<"$out" || fail "unexpected [$1] in:"$'\n'"$out"; }
compile() { javac --release 8 -g -d "$1" "${@:2}" || fail "javac failed"; }
checksums() { find . -type f -print0 | sort -z | xargs -0 sha256sum; }

banner='Parvela 1.0 - makes Java class files smaller'

# PARVELA_TARGET=windows: the tool is parvela.exe under wine
# (tests/windows/parvela_under_wine.sh), which separates the directories it
# descends into with '\'.
windows=0; [ "${PARVELA_TARGET:-}" = windows ] && windows=1
sep=/; [ $windows -eq 1 ] && sep='\'
skip() { echo "SKIP: $case_name: $*"; exit 77; }
# Runs the Windows helper tests/windows/file_tool.cpp under wine.
file_tool() { bash "$here/../windows/wine_run.sh" "$PARVELA_WINE_HOME" "$PARVELA_FILE_TOOL" "$@" | tr -d '\r'; }
# Succeeds when the listing has a size line for the path (without suffix).
has_size_line() { p=$1 awk -F'\t' '$1 == ENVIRON["p"] && NF == 3 { found = 1 } END { exit !found }' <<<"$out"; }

case "$case_name" in
usage)
  run
  expect_status 0
  expected=$(printf '%s\n' "$banner" 'Usage: parvela [option...] [class-file...]' '' 'Options:' \
    '-f	final executable (files will not be imported in later compilations)' \
    '-l	output listing of changes' '-n$	generate $ prefixed names instead of unicode' \
    '-nof	turn off effect of -f (-nof is default)' \
    '-s	strip reflection data too (annotations, generic signatures, nesting, parameter names)' \
    '-k pattern	keep the names of the members the pattern matches (repeatable)' \
    '-w	say why each member that could be renamed keeps its name' '' \
    'Example: process all files in current directory and subdirectories' '  c:\parvela\parvela .' \
    'Example: process current directory only, list changes' '  c:\parvela\parvela -l *.class' \
    "Example: process an application's archive and its libraries' archives" '  c:\parvela\parvela app.jar lib\*.jar')
  [ "$out" = "$expected" ] || fail "usage text differs:"$'\n'"$(diff <(echo "$expected") <(echo "$out"))"
  ;;
options-only)
  run -l -F -nof -N$ -d -S - -unknown
  expect_status 0
  [ "$out" = "$banner" ] || fail "expected the banner alone, got:"$'\n'"$out"
  ;;
unreadable)
  compile . "$here/Tiny.java"
  if [ $windows -eq 0 ]; then
    ln -s missing-target Broken.class
    before=$(checksums)
    run Tiny.class Broken.class nothing-here
  else
    # Windows: a class file that another program keeps open for itself.
    cp Tiny.class Broken.class
    before=$(checksums)
    file_tool lock Broken.class held released &
    holder=$!
    for _ in $(seq 300); do [ -e held ] && break; sleep 0.1; done
    [ -e held ] || fail "the helper did not get hold of Broken.class"
    run Tiny.class Broken.class nothing-here
    touch released
    wait "$holder"
    rm -f held released
  fi
  expect_status 1
  expect_line "Could not read Broken"
  expect_no_line "No class file found in nothing-here"
  expect_no_line "Processed"
  [ "$(checksums)" = "$before" ] || fail "an input changed"
  ;;
not-a-class)
  echo "plain text" > Bad.class
  compile . "$here/Tiny.java"
  before=$(checksums)
  run .
  expect_status 1
  expect_line "Error: Not a java .class file: Bad.class"
  [ "$(checksums)" = "$before" ] || fail "an input changed"
  ;;
warnings)
  mkdir empty sub sub/e && compile sub "$here/Tiny.java"
  (cd empty && run .; expect_status 0; expect_line "No class file found in ."; [ "$(echo "$out" | wc -l)" -eq 2 ] || fail "$out")
  run sub Nope
  expect_status 0
  expect_line "No class file found in sub${sep}e${sep}*.*"
  grep -qxF "No class file found in sub" <<<"$out" && fail "warned for sub, which holds a class file"
  expect_line "No class file found in Nope"
  grep -q "^Processed 1 class files; " <<<"$out" || fail "expected one class processed:"$'\n'"$out"
  ;;
suffix-retry)
  compile . "$here/Tiny.java" "$here/Listing.java"
  mv Tiny.class Foo.class   # the class name does not matter for finding the file
  mv Listing.class Upper.CLASS
  run -l Foo Upper.CLASS
  expect_status 0
  grep -q "^Processed 2 class files; " <<<"$out" || fail "expected two classes processed:"$'\n'"$out"
  grep -q "^Foo	" <<<"$out" || fail "no line for Foo"
  grep -q "^Upper	" <<<"$out" || fail "no line for Upper"
  [ -e Upper.class ] && fail "wrote Upper.class instead of Upper.CLASS"
  listed=$(sed -n 's/^Upper	[0-9]* -> \([0-9]*\) bytes.*/\1/p' <<<"$out")
  [ "$(stat -c %s Upper.CLASS)" = "$listed" ] || fail "Upper.CLASS not rewritten"
  ;;
listing-sizes)
  compile . "$here/Tiny.java" "$here/Listing.java"
  run -l Tiny.class Listing.class
  expect_status 0
  # Every per-file line: path, sizes as written, and 100 - floor(100*new/old).
  total_old=0; total_new=0; files=0
  while IFS=$'\t' read -r path sizes percent; do
    old=${sizes% -> *}; new=${sizes#* -> }; new=${new% bytes}
    [ "$new" -eq "$(stat -c %s "$path.class")" ] || fail "$path: listed $new bytes, file has $(stat -c %s "$path.class")"
    [ "$percent" = "$(( 100 - 100 * new / old ))% reduction" ] || fail "$path: wrong percentage [$percent]"
    total_old=$((total_old + old)); total_new=$((total_new + new)); files=$((files + 1))
  done < <(grep -P '^\S+\t\d+ -> \d+ bytes\t-?\d+% reduction$' <<<"$out")
  [ "$files" -eq 2 ] || fail "expected 2 size lines:"$'\n'"$out"
  expect_line "Processed 2 class files; $total_new/$total_old = $(( 100 - 100 * total_new / total_old ))% reduction"
  ;;
listing-removal)
  compile . "$here/Listing.java"
  run -l Listing.class
  expect_status 0
  got=$(grep -v -P '\t' <<<"$out")
  expected=$(printf '%s\n' "$banner" "Listing.unusedField unused" "Listing.unusedMethod unused" \
    "Renamed Listing counter to À" "Renamed Listing calledOnlyByUnused to À")
  [ "$(head -n 5 <<<"$got")" = "$expected" ] || fail "listing differs:"$'\n'"$(diff <(echo "$expected") <(head -n 5 <<<"$got"))"
  java -Xverify:all -cp . Listing | grep -qx listing || fail "processed class does not run"
  ;;
listing-detail)
  compile . "$here/Listing.java"
  run -d Listing.class
  expect_status 0
  got=$(grep -E '^(Removed|Listing\.|Renamed)' <<<"$out")
  expected=$(cat "$here/listing-detail.expected")
  [ "$got" = "$expected" ] || fail "detailed listing differs:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
  ;;
same-class-twice)
  mkdir a b
  compile a "$here/Tiny.java"; compile b "$here/Tiny.java"
  before_a=$(sha256sum a/Tiny.class)
  run -l a b
  expect_status 0
  has_size_line "b${sep}Tiny" || fail "b/Tiny not written:"$'\n'"$out"
  ! has_size_line "a${sep}Tiny" || fail "a/Tiny written:"$'\n'"$out"
  grep -q "^Processed 1 class files" <<<"$out" || fail "expected one class processed: $out"
  [ "$(sha256sum a/Tiny.class)" = "$before_a" ] || fail "a/Tiny.class was written"
  ;;
links-and-modes)
  [ $windows -eq 0 ] || skip "symbolic links and POSIX permission bits; readonly-attribute checks what Windows keeps"
  mkdir real && compile real "$here/Tiny.java" "$here/Listing.java"
  chmod 640 real/Tiny.class
  owner=$(stat -c %u:%g real/Tiny.class)
  if [ "$(id -u)" -eq 0 ]; then chown 1234:5678 real/Tiny.class && owner=1234:5678; fi
  ln -s real/Listing.class Linked.class
  run -l real/Tiny.class Linked.class
  expect_status 0
  [ -L Linked.class ] || fail "the symbolic link was replaced"
  [ "$(readlink Linked.class)" = real/Listing.class ] || fail "the link points elsewhere"
  listed=$(sed -n 's/^Linked\t[0-9]* -> \([0-9]*\) bytes.*/\1/p' <<<"$out")
  [ "$(stat -c %s real/Listing.class)" = "$listed" ] || fail "the link's target was not rewritten"
  [ "$(stat -c %a real/Tiny.class)" = 640 ] || fail "permission bits changed to $(stat -c %a real/Tiny.class)"
  [ "$(stat -c %u:%g real/Tiny.class)" = "$owner" ] || fail "owner changed to $(stat -c %u:%g real/Tiny.class)"
  [ -z "$(find . -name '.*.parvela-*' -o -name '.parvela-commit-journal*')" ] || fail "temporary files left behind"
  java -Xverify:all -cp real Listing | grep -qx listing || fail "processed class does not run"
  ;;
directory-link)
  [ $windows -eq 0 ] || skip "symbolic links: wine shows a link to a directory as the directory itself"
  # A link to a directory is searched when it is named on the command line;
  # a link met inside the tree is not followed.
  mkdir -p real/sub && compile real/sub "$here/Tiny.java"
  ln -s real named
  ln -s .. real/sub/up
  run -l named
  expect_status 0
  grep -q "^Processed 1 class files; " <<<"$out" || fail "expected one class through the named link:"$'\n'"$out"
  grep -q "^named/sub/Tiny	" <<<"$out" || fail "Tiny not reached through the link:"$'\n'"$out"
  [ -L named ] || fail "the link was replaced"
  run -l .
  expect_status 0
  grep -q "^Processed 1 class files; " <<<"$out" || fail "a link inside the tree was followed:"$'\n'"$out"
  java -Xverify:all -cp real/sub Tiny | grep -qx tiny || fail "processed class does not run"
  ;;
strip-anywhere)
  # Reflection data stays unless "-s" (any case) stands anywhere on the
  # command line, also after the paths it applies to.
  for option in none -S; do
    rm -rf c && mkdir c && compile c "$here/Nested.java"
    if [ $option = none ]; then run c/Nested.class 'c/Nested$Inner.class'; else run c/Nested.class $option 'c/Nested$Inner.class'; fi
    expect_status 0
    metadata=$(javap -v -p c/Nested.class 'c/Nested$Inner.class' | grep -cE '^ *(Signature|InnerClasses):')
    simple=$(java -Xverify:all -cp c Nested)
    if [ $option = none ]; then
      [ "$metadata" -gt 0 ] || fail "reflection data dropped without -s"
      [ "$simple" = Inner ] || fail "simple name '$simple' without -s"
    else
      [ "$metadata" -eq 0 ] || fail "$metadata reflection attributes left with $option"
      [ "$simple" = 'Nested$Inner' ] || fail "simple name '$simple' with $option"
    fi
  done
  ;;
keep-patterns)
  # A pattern that matches no loaded class or member is a warning; the run
  # goes on. A class pattern matches without members.
  compile . "$here/Tiny.java"
  run -l -k com.acme.Missing -k 'Tiny#nothing' -k Tiny -k 'Tiny#ma*' -k '**' Tiny.class
  expect_status 0
  expect_line "Warning: -k pattern matches nothing: com.acme.Missing"
  expect_line "Warning: -k pattern matches nothing: Tiny#nothing"
  [ "$(grep -c '^Warning: ' <<<"$out")" -eq 2 ] || fail "expected two warnings:"$'\n'"$out"
  grep -q "^Processed 1 class files; " <<<"$out" || fail "expected one class processed:"$'\n'"$out"
  java -Xverify:all -cp . Tiny | grep -qx tiny || fail "processed class does not run"
  ;;
malformed-patterns)
  # A malformed pattern ends the run with one line, status 1 and no file
  # touched, wherever it stands.
  compile . "$here/Tiny.java"
  before=$(checksums)
  while IFS='|' read -r pattern problem; do
    run -l Tiny.class -k "$pattern"
    expect_status 1
    expected=$(printf '%s\n' "$banner" "Error: Malformed -k pattern '$pattern': $problem")
    [ "$out" = "$expected" ] || fail "pattern [$pattern]:"$'\n'"$(diff <(echo "$expected") <(echo "$out"))"
  done <<'CASES'
|empty
#|no class name before #
#secret|no class name before #
Tiny#|an empty member name
Tiny#a#b|more than one #
com..Tiny|an empty name between separators
com/|an empty name at the end
com/***|more than two * in a row
Tiny Two|the character ' '
Tiny;|the character ';'
Tiny#get.value|the character '.'
CASES
  run Tiny.class -k
  expect_status 1
  [ "$out" = "$(printf '%s\n' "$banner" "Error: -k needs a pattern")" ] || fail "missing pattern:"$'\n'"$out"
  [ "$(checksums)" = "$before" ] || fail "an input changed"
  ;;
why)
  # -w: every rule that keeps a name shows up with its evidence, line by
  # line (Why.java holds one member per rule; its library is not
  # processed). With -l it adds to the listing and replaces nothing.
  javac --release 17 -d lib "$here/lib/Json.java" || fail "javac failed"
  javac --release 17 -g -cp lib -d c "$here/Why.java" || fail "javac failed"
  cp -R c both
  cd c
  run -w -f -k 'Config#secret' .
  cd ..
  expect_status 0
  got=$(grep '^Kept ' <<<"$out")
  expected=$(cat "$here/why.expected")
  [ "$got" = "$expected" ] || fail "-w lines differ:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
  [ "$(grep -cv -e '^Kept ' -e '^Processed ' <<<"$out")" -eq 1 ] || fail "-w alone printed more than its lines:"$'\n'"$out"
  java -Xverify:all -cp c:lib Why > /dev/null || fail "processed program does not run"
  cd both
  run -l -w -f -k 'Config#secret' .
  cd ..
  [ "$(grep '^Kept ' <<<"$out")" = "$expected" ] || fail "-w lines differ with -l"
  grep -q '^Renamed ' <<<"$out" || fail "no rename listed with -l -w"
  has_size_line Why || fail "no size line with -l -w"
  ;;
leftovers)
  # What a run killed before its commit left: removed by the next run over
  # its directory, which says so once; look-alikes of others stay.
  mkdir -p p/q && compile p/q "$here/Tiny.java"
  printf 'staged' > p/q/.Tiny.class.parvela-4242-aBc123.new
  printf 'second name' > p/q/.Tiny.class.parvela-4242-aBc123.old
  printf 'journal being written' > p/.parvela-commit-journal.4242-zZ9yY8.tmp
  printf 'not ours' > p/q/.Tiny.class.parvela-4242-aBc123.bak
  printf 'not ours' > p/q/Tiny.class.parvela-4242-aBc123.new
  run p
  expect_status 0
  expect_line "Removed 3 temporary files of an interrupted run in p"
  [ "$(find p -name '.*parvela*' | sort | tr '\n' ' ')" = "p/q/.Tiny.class.parvela-4242-aBc123.bak " ] ||
    fail "left: $(find p -name '*parvela*')"
  [ -f p/q/Tiny.class.parvela-4242-aBc123.new ] || fail "a file of the same shape but not hidden was removed"
  grep -q '^Processed 1 class files' <<<"$out" || fail "the class was not processed: $out"
  ;;
long-paths)
  # Nested classes of a deep package tree reach past the 260 characters of
  # Windows' classic limit.
  deep=p
  for i in 1 2 3 4 5 6 7 8 9 10 11 12; do deep="$deep/directory_with_a_rather_long_name_$i"; done
  mkdir -p "$deep"
  cp "$here/Tiny.java" "$work/Tiny.java"
  compile "$deep" "$work/Tiny.java"
  [ ${#deep} -gt 300 ] || fail "the tree is not deep enough (${#deep} characters)"
  before=$(sha256sum "$deep/Tiny.class" | cut -d' ' -f1)
  run -l p
  expect_status 0
  grep -q '^Processed 1 class files' <<<"$out" || fail "the deep class was not processed: $out"
  [ "$(sha256sum "$deep/Tiny.class" | cut -d' ' -f1)" != "$before" ] || fail "the deep class was not rewritten"
  [ -z "$(find p -name '.*')" ] || fail "files left: $(find p -name '.*')"
  ;;
out-of-memory)
  [ $windows -eq 0 ] || skip "ulimit -v cannot bound the memory of a program under wine"
  # AddressSanitizer reserves more address space than the limit allows.
  if grep -q __asan_init "$tool"; then echo "PASS: $case_name (not run under AddressSanitizer)"; exit 0; fi
  java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
  jimage extract --dir p --include 'regex:/java.base/java/util/.*' "$java_home/lib/modules"
  before=$(checksums)
  out=$(ulimit -v 12000; "$tool" p); status=$?
  expect_status 1
  [ "$(tail -n 1 <<<"$out")" = "Error: Out of memory" ] || fail "last line is not the out-of-memory error:"$'\n'"$(tail -n 3 <<<"$out")"
  [ "$(checksums)" = "$before" ] || fail "an input changed"
  ;;
archive-listing)
  # Entries are named "<archive>!/<entry>" wherever a path is printed; the
  # archive gets its own size line, which the summary does not count. A
  # module descriptor in an archive stays as it is.
  mkdir c && compile c "$here/Tiny.java" "$here/Listing.java"
  echo 'module m { }' > c/module-info.java && javac --release 9 -d c c/module-info.java || fail "javac failed"
  (cd c && zip -q -X ../app.jar module-info.class Listing.class Tiny.class)
  module_before=$(unzip -p app.jar module-info.class | sha256sum)
  old_size=$(stat -c %s app.jar)
  run -l app.jar
  expect_status 0
  expect_line "Listing.unusedField unused"
  expect_line "Renamed app.jar!/Listing counter to À"
  has_size_line "app.jar!/Listing" || fail "no size line for app.jar!/Listing:"$'\n'"$out"
  has_size_line "app.jar!/Tiny" || fail "no size line for app.jar!/Tiny:"$'\n'"$out"
  new_size=$(stat -c %s app.jar)
  expect_line "app.jar	$old_size -> $new_size bytes	$(( 100 - 100 * new_size / old_size ))% reduction"
  [ "$new_size" -lt "$old_size" ] || fail "app.jar not smaller: $old_size -> $new_size"
  classes=$(grep -P '^app\.jar!/\S+\t' <<<"$out" | cut -f2 | awk '{ o += $1; n += $3 } END { print n "/" o }')
  grep -q "^Processed 2 class files; $classes = " <<<"$out" || fail "the summary does not add up the classes ($classes):"$'\n'"$out"
  [ "$(unzip -p app.jar module-info.class | sha256sum)" = "$module_before" ] || fail "module-info.class changed"
  java -Xverify:all -cp app.jar Listing | grep -qx listing || fail "processed archive does not run"
  ;;
archive-unchanged)
  # An archive whose classes all come out the same is not written again.
  mkdir c && compile c "$here/Tiny.java" "$here/Listing.java"
  (cd c && zip -q -X ../app.jar Listing.class Tiny.class)
  run app.jar
  expect_status 0
  before=$(checksums)
  identity=$(stat -c %i app.jar)
  run -l app.jar
  expect_status 0
  has_size_line "app.jar!/Listing" || fail "no size line for app.jar!/Listing:"$'\n'"$out"
  ! has_size_line app.jar || fail "app.jar was written again:"$'\n'"$out"
  [ "$(checksums)" = "$before" ] || fail "app.jar changed"
  [ $windows -eq 1 ] || [ "$(stat -c %i app.jar)" = "$identity" ] || fail "app.jar was replaced by a copy"
  ;;
archive-search)
  # A directory search finds class files only; an archive is opened when
  # an argument names it or its own pattern matches it. An archive without
  # classes gets the warning of an empty directory.
  mkdir -p tree/lib c && compile tree "$here/Tiny.java" && compile c "$here/Listing.java"
  (cd c && zip -q -X ../tree/lib/app.jar Listing.class)
  echo "no classes" > notes.txt && zip -q -X tree/lib/res.zip notes.txt
  jar_before=$(sha256sum tree/lib/app.jar)
  run -l tree
  expect_status 0
  grep -q "^Processed 1 class files; " <<<"$out" || fail "expected Tiny alone:"$'\n'"$out"
  [ "$(sha256sum tree/lib/app.jar)" = "$jar_before" ] || fail "the directory search changed an archive"
  run -l "tree${sep}lib${sep}*.ZIP" "tree${sep}lib${sep}*.jar"
  expect_status 0
  expect_line "No class file found in tree${sep}lib${sep}res.zip"
  has_size_line "tree${sep}lib${sep}app.jar!/Listing" || fail "the pattern did not open app.jar:"$'\n'"$out"
  java -Xverify:all -cp tree/lib/app.jar Listing | grep -qx listing || fail "processed archive does not run"
  ;;
archive-multi-release)
  # A multi-release archive with versioned classes is left as it is, with
  # a warning; the rest of the run goes on.
  mkdir -p c/META-INF/versions/11 && compile c "$here/Tiny.java" && compile c/META-INF/versions/11 "$here/Tiny.java"
  printf 'Manifest-Version: 1.0\r\nMulti-Release: true\r\n\r\n' > c/META-INF/MANIFEST.MF
  (cd c && zip -q -r -X ../mr.jar META-INF/MANIFEST.MF Tiny.class META-INF/versions)
  compile . "$here/Listing.java"
  before=$(sha256sum mr.jar)
  run -l mr.jar Listing.class
  expect_status 0
  expect_line "Multi-release archive left unchanged: mr.jar"
  expect_no_line "No class file found"
  [ "$(sha256sum mr.jar)" = "$before" ] || fail "mr.jar changed"
  has_size_line Listing || fail "Listing.class not processed:"$'\n'"$out"
  ;;
archive-signed)
  # A jar signed by jarsigner is refused: processing would break its signature.
  compile . "$here/Tiny.java" "$here/Listing.java"
  jar --create --file signed.jar Listing.class
  keytool -genkeypair -keystore keys -storepass secret1 -keypass secret1 -alias me -keyalg RSA \
    -dname CN=parvela -validity 2 > /dev/null 2>&1 || fail "keytool failed"
  jarsigner -keystore keys -storepass secret1 signed.jar me > /dev/null 2>&1 || fail "jarsigner failed"
  rm keys
  before=$(checksums)
  run Tiny.class signed.jar
  expect_status 1
  [ "$(tail -n 1 <<<"$out")" = "Error: Signed archive (processing would invalidate its signature): signed.jar" ] ||
    fail "last line is not the refusal:"$'\n'"$out"
  [ "$(checksums)" = "$before" ] || fail "a file changed"
  ;;
archive-unreadable)
  [ $windows -eq 0 ] || skip "a dangling symbolic link; unreadable covers what Windows cannot read"
  compile . "$here/Tiny.java"
  ln -s missing.jar app.jar
  before=$(checksums)
  run Tiny.class app.jar
  expect_status 1
  expect_line "Could not read app.jar"
  [ "$(checksums)" = "$before" ] || fail "an input changed"
  ;;
readonly-attribute)
  [ $windows -eq 1 ] || skip "the read-only attribute is Windows'; links-and-modes checks what POSIX keeps"
  compile . "$here/Tiny.java" "$here/Listing.java"
  file_tool readonly Tiny.class || fail "could not make Tiny.class read-only"
  run -l .
  expect_status 0
  listed=$(sed -n 's/^Tiny\t[0-9]* -> \([0-9]*\) bytes.*/\1/p' <<<"$out")
  [ "$(stat -c %s Tiny.class)" = "$listed" ] || fail "the read-only Tiny.class was not rewritten"
  attributes=$(file_tool attributes Tiny.class)
  (( 0x$attributes & 1 )) || fail "Tiny.class lost its read-only attribute (attributes $attributes)"
  [ -z "$(find . -name '.*.parvela-*' -o -name '.parvela-commit-journal*')" ] || fail "temporary files left behind"
  java -Xverify:all -cp . Listing | grep -qx listing || fail "processed class does not run"
  ;;
locked-file)
  [ $windows -eq 1 ] || skip "locking a file against replacement is Windows'; the fault tests cover failing replacements"
  mkdir a z && compile a "$here/Tiny.java" && compile . "$here/Listing.java" && compile z "$here/Tiny.java"
  before=$(checksums)
  # Another program holds Listing.class open without sharing it for deletion.
  file_tool hold Listing.class held released &
  holder=$!
  for _ in $(seq 300); do [ -e held ] && break; sleep 0.1; done
  [ -e held ] || fail "the helper did not get hold of Listing.class"
  run -l a Listing.class z
  touch released
  wait "$holder"
  rm -f held released
  expect_status 1
  expect_line "Error: Cannot write file Listing"
  [ "$(checksums)" = "$before" ] || fail "an input changed"
  [ -z "$(find . -name '.*.parvela-*' -o -name '.parvela-commit-journal*')" ] || fail "temporary files left behind"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
