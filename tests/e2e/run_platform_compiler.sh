#!/usr/bin/env bash
# A large real program: the platform's own Java compiler (the jdk.compiler
# module, about 1,650 classes). Its classes are extracted from the installed
# JDK, shrunk with parvela in the given mode, patched into the module, and
# the shrunk compiler must then compile a program that runs exactly like the
# one the original compiler built.
# Usage: run_platform_compiler.sh <parvela> <mode>   (mode: default, or options joined by commas)
source "$(dirname "$0")/real_program_setup.sh"

jimage extract --dir platform --include regex:/jdk.compiler/.* "$java_home/lib/modules"
[ -d platform/jdk.compiler ] || fail "no jdk.compiler classes extracted"
before=$(du -sb platform/jdk.compiler | cut -f1)
"$tool" "${options[@]}" platform/jdk.compiler > parvela.log || { cat parvela.log; fail "parvela failed"; }
grep -q "^Processed " parvela.log || fail "nothing processed: $(cat parvela.log)"
after=$(du -sb platform/jdk.compiler | cut -f1)
[ "$after" -lt "$before" ] || fail "not smaller: $before -> $after bytes"

javac -d expected "$here/platform_compiler/Subject.java"
java -Xverify:all --patch-module jdk.compiler=platform/jdk.compiler \
  -m jdk.compiler/com.sun.tools.javac.Main -d actual "$here/platform_compiler/Subject.java" 2> compile.log \
  || { cat compile.log; fail "the shrunk compiler failed"; }
expected_output=$(java -cp expected Subject)
actual_output=$(java -Xverify:all -cp actual Subject)
[ "$expected_output" = "$actual_output" ] || fail "output differs:"$'\n'"$(diff <(echo "$expected_output") <(echo "$actual_output"))"
echo "PASS: jdk.compiler shrunk from $before to $after bytes ($mode) still compiles correctly"
