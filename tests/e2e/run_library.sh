#!/usr/bin/env bash
# Library mode on a real third-party library: ObjectWeb ASM (Debian's
# libasm-java), shrunk without "-f", must still serve a client that was
# compiled against the original jars. The client (tests/corpus/Verify.java)
# analyses a slice of the platform's classes with the original and with the
# shrunk library; both reports must be identical.
# Usage: run_library.sh <parvela> <mode> [jars]
#   (mode: default, or options joined by commas). With "jars", copies of the
#   jars themselves are shrunk in place, must pass "unzip -t" and serve the
#   client; otherwise their classes, unpacked into a directory.
source "$(dirname "$0")/real_program_setup.sh"
form=${3:-directory}

jars=()
for jar in asm asm-tree asm-analysis asm-util; do
  [ -f "/usr/share/java/$jar.jar" ] || fail "/usr/share/java/$jar.jar missing (package libasm-java)"
  jars+=("/usr/share/java/$jar.jar")
done
original=$(IFS=:; echo "${jars[*]}")

mkdir library
if [ "$form" = jars ]; then
  cp "${jars[@]}" library/
  shrunk=$(cd library && ls *.jar | sed "s|^|$work/library/|" | paste -sd:)
  before=$(du -sb library | cut -f1)
  (cd library && "$tool" "${options[@]}" *.jar) > parvela.log || { cat parvela.log; fail "parvela failed"; }
  for jar in library/*.jar; do unzip -tq "$jar" > /dev/null || fail "unzip -t refuses the shrunk $jar"; done
else
  for jar in "${jars[@]}"; do (cd library && unzip -q -o "$jar" -x 'META-INF/*'); done
  shrunk=library
  before=$(du -sb library | cut -f1)
  "$tool" "${options[@]}" library > parvela.log || { cat parvela.log; fail "parvela failed"; }
fi
after=$(du -sb library | cut -f1)
[ "$after" -lt "$before" ] || fail "not smaller: $before -> $after bytes"

javac -nowarn -cp "$original" -d client "$here/../corpus/Verify.java" 2> javac.log || { cat javac.log; fail "javac failed"; }
jimage extract --dir subject --include 'regex:/java.base/java/util/.*' "$java_home/lib/modules"
java -cp "client:$original" Verify subject expected.txt | grep -v '^Verify: ' > expected-list.txt || true
java -Xverify:all -cp "client:$shrunk" Verify subject actual.txt | grep -v '^Verify: ' > actual-list.txt || true
[ -s expected.txt ] || fail "the original library reported nothing to compare"
diff -u expected-list.txt actual-list.txt || fail "the shrunk library lists other classes"
diff -u <(sort expected.txt) <(sort actual.txt) > details.diff || { head -n 40 details.diff; fail "the shrunk library reports differently"; }
echo "PASS: ASM ($form) shrunk from $before to $after bytes ($mode) serves an unchanged client identically"
