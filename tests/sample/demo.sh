#!/usr/bin/env bash
# Compiles the sample program, runs it, shrinks its class files with parvela
# and runs it again with full verification.
set -euo pipefail
tool=$(realpath "${1:?usage: demo.sh path/to/parvela}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

javac --release 8 -g -d "$work/classes" "$here"/shop/*.java
echo "== before =="
java -cp "$work/classes" shop.Inventory
echo "== parvela -l . =="
(cd "$work/classes" && "$tool" -l .)
echo "== after (java -Xverify:all) =="
java -Xverify:all -cp "$work/classes" shop.Inventory
