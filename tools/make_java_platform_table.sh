#!/usr/bin/env bash
# Writes shrink/java_platform_table.inc from the classes of the JDK that runs
# `java` (tools/JavaPlatformTable.java says what it holds). The table is
# checked in; run this again to make it from another JDK.
#
#   tools/make_java_platform_table.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
javac -d "$work" "$root/tools/JavaPlatformTable.java"
java -cp "$work" JavaPlatformTable > "$work/table.inc"
mv "$work/table.inc" "$root/shrink/java_platform_table.inc"
echo "wrote shrink/java_platform_table.inc ($(grep -c '^    "' "$root/shrink/java_platform_table.inc") names)"
