#!/usr/bin/env bash
# End-to-end check of parvela on a modular program.
#
#   run_modular.sh <parvela-binary>
#
# Compiles the module m.demo under modular/ (javac --release 11
# --module-source-path), runs it from the module path and records stdout and
# exit status. Then, once per mode (no options, and -f), processes a fresh
# copy of the output directory with "parvela <options> ." (must exit 0) and
# requires:
#   - module-info.class byte-identical to the compiled one,
#   - every other class file smaller than before,
#   - the same stdout and exit status under java -Xverify:all -p ... -m ...
#
# Exit status: 0 when everything passed, 1 otherwise.

set -u

if [[ $# -ne 1 ]]; then
    echo "usage: $0 <parvela-binary>" >&2
    exit 1
fi

die() {
    echo "FAIL: $*"
    exit 1
}

[[ -x $1 ]] || die "tool '$1' is not an executable file"
tool=$(realpath "$1")
sources=$(cd "$(dirname "$0")/modular" && pwd) || die "modular/ not found next to $0"
module=m.demo
main=demo.app.Main

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || die "cannot enter $work"

if ! javac --release 11 -g -d orig --module-source-path "$sources" -m "$module" > javac.log 2>&1; then
    cat javac.log
    die "javac failed"
fi
[[ -f orig/$module/module-info.class ]] || die "javac wrote no orig/$module/module-info.class"

timeout 120 java -p orig -m "$module/$main" > orig.out 2> orig.err
orig_status=$?
[[ $orig_status -ne 124 ]] || die "original program timed out"
echo "original program: exit status $orig_status, $(wc -l < orig.out) lines of output"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for mode in default -f; do
    options=()
    [[ $mode == default ]] || options=("$mode")
    echo "== mode $mode"
    rm -rf proc
    cp -R orig proc
    (cd proc && "$tool" "${options[@]}" .) > tool.out 2>&1
    status=$?
    if [[ $status -ne 0 ]]; then
        cat tool.out
        fail "[$mode] parvela exited with status $status"
        continue
    fi

    cmp -s "orig/$module/module-info.class" "proc/$module/module-info.class" \
        || fail "[$mode] module-info.class changed"

    classes=0
    while IFS= read -r cls; do
        classes=$((classes + 1))
        before=$(stat -c %s "orig/$cls")
        after=$(stat -c %s "proc/$cls")
        [[ $after -lt $before ]] || fail "[$mode] $cls is not smaller ($before -> $after bytes)"
    done < <(cd orig && find . -name '*.class' ! -name module-info.class | sed 's|^\./||' | LC_ALL=C sort)
    [[ $classes -gt 0 ]] || fail "[$mode] no class files besides module-info.class"

    timeout 120 java -Xverify:all -p proc -m "$module/$main" > proc.out 2> proc.err
    status=$?
    if ! diff -u --label original --label processed orig.out proc.out; then
        fail "[$mode] processed program printed different output"
        head -n 40 proc.err
    fi
    [[ $status -eq $orig_status ]] \
        || fail "[$mode] processed program exited with status $status, original with $orig_status"
done

if [[ $failures -gt 0 ]]; then
    echo "modular: $failures failure(s)"
    exit 1
fi
echo "modular: passed"
exit 0
