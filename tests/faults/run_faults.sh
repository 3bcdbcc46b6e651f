#!/usr/bin/env bash
# Runs parvela on five small compiled classes while one file operation fails,
# and checks that the run is refused cleanly.
#
#   run_faults.sh <parvela> <fail_write-library> <case>
#
# Cases:
#   no_fault          the library loaded, nothing fails: status 0, all five
#                     classes rewritten (smaller), no temporary file left.
#                     Shows that the other cases would notice a write.
#   write_fails       writing the third staged class fails (ENOSPC):
#                     "Error: File write error: <that class file>".
#   write_fails_listed  the same with "-l": the file lines of the classes
#                     staged before it, in order, then the error as the
#                     last line (staging runs on a second thread, the
#                     console must not show it).
#   interrupted       SIGINT while the third class is being staged: the
#                     run ends by the signal, no staged file is left.
#   rename_fails      replacing the third input by its staged file fails:
#                     "Error: Cannot write file <path>", and the inputs
#                     replaced before it are put back.
#   unreadable        one class file cannot be opened (mode 000 when the test
#                     does not run as root, a dangling symbolic link when it
#                     does, since root reads files of any mode):
#                     "Could not read <path>".
#   changed           another program writes a class file after it was
#                     read: "Error: Input changed during the run: <file>",
#                     and that file keeps what the other program wrote.
#   vanishes          one class file is removed between the directory
#                     listing and its reading: "Could not read <path>".
#   fifo              one "class file" is a named pipe nothing writes to:
#                     "Could not read <path>", without waiting for a writer.
#   archive_write_fails, archive_rename_fails, archive_interrupted
#                     the same faults on an archive, app.jar (two more
#                     classes), processed after the five classes as
#                     "parvela . app.jar": the sixth staged file and the
#                     last replacement are the archive's. An archive is
#                     one more file of the same all-or-nothing commit.
#
# Every failing case requires exit status 1 within 30 seconds, the expected
# line, nothing on standard error but the library's "fault:" lines, every
# remaining input byte-identical, and no file added (a leftover temporary
# file would be one).
set -uo pipefail

die() {
    echo "FAIL: $*"
    exit 1
}

[[ $# -eq 3 ]] || die "usage: $0 <parvela> <fail_write-library> <case>"
tool=$(realpath "$1") || die "no tool $1"
library=$(realpath "$2") || die "no library $2"
case_name=$3

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$work/src"
for i in 1 2 3 4 5; do
    cat > "$work/src/C$i.java" <<EOF
public class C$i {
    private int unusedField$i;
    private static int unusedMethod$i() { return $i; }
    public static int value() { return $i; }
}
EOF
done
javac -g -d "$tree" "$work"/src/*.java > "$work/javac.log" 2>&1 || { cat "$work/javac.log"; die "javac failed"; }
if [[ $case_name == archive_* ]]; then
    mkdir "$work/jar"
    for i in 1 2; do sed "s/C$i/D$i/g" "$work/src/C$i.java" > "$work/jar/D$i.java"; done
    javac -g -d "$work/jar" "$work"/jar/*.java > "$work/javac.log" 2>&1 || { cat "$work/javac.log"; die "javac failed"; }
    (cd "$work/jar" && zip -q -X "$tree/app.jar" D1.class D2.class) || die "zip failed"
fi

snapshot() {
    (cd "$tree" && find . -print | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

# run <environment assignment>...: runs "parvela <options> ." in the tree
# with the library preloaded; sets status, and leaves stdout, stderr in
# files.
options=()
paths=(.)
[[ $case_name == archive_* ]] && paths=(. app.jar)
run() {
    # A sanitizer runtime wants to be loaded first; the library does not use it.
    (cd "$tree" && env "$@" LD_PRELOAD="$library" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        timeout 30 "$tool" "${options[@]}" "${paths[@]}") > "$work/stdout" 2> "$work/stderr"
    status=$?
    echo "== $case_name: parvela exited with status $status"
    cat "$work/stdout"
    grep '^fault: ' "$work/stderr"
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_refusal <line-pattern> [<file missing from the tree>]: the checks
# of every failing case. The pattern is a bash glob for the whole line.
expect_refusal() {
    local pattern=$1 gone=${2:-}
    [[ $status -ne 124 ]] || fail "parvela did not finish within 30 seconds"
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    if grep -v '^fault: ' "$work/stderr" | grep -q .; then
        grep -v '^fault: ' "$work/stderr" | head -n 60
        fail "parvela wrote to standard error"
    fi
    local matching
    matching=$(while IFS= read -r line; do [[ $line == $pattern ]] && echo "$line"; done < "$work/stdout" | wc -l)
    [[ $matching -eq 1 ]] || fail "$matching lines match '$pattern', expected exactly one"
    [[ $(grep -c 'Error: ' "$work/stdout") -le 1 ]] || fail "more than one line carries \"Error: \""
    snapshot > "$work/after"
    if [[ -n $gone ]]; then
        # The file the fault removed is expected to be missing; nothing else.
        grep -v -F "$gone" "$work/before" > "$work/before.rest"
        grep -v -F "$gone" "$work/after" > "$work/after.rest"
        [[ $(wc -l < "$work/before") -gt $(wc -l < "$work/before.rest") ]] || fail "snapshot does not list $gone"
        cmp -s "$work/after" "$work/after.rest" || fail "$gone is still in the tree"
        diff -u --label before --label after "$work/before.rest" "$work/after.rest" || fail "the tree changed"
    else
        diff -u --label before --label after "$work/before" "$work/after" || fail "the tree changed"
    fi
}

# The name of the class file a fault line names, from "fault: writes to
# .C3.class.parvela-77-AbC123.new fail" or "fault: renaming ... to C3.class fails".
faulted_class() {
    local line
    line=$(grep -m1 '^fault: ' "$work/stderr") || return 1
    case $line in
        "fault: writes to ."*) line=${line#fault: writes to .}; echo "${line%%.parvela-*}" ;;
        "fault: renaming "*) line=${line##* to }; echo "${line% fails}" ;;
    esac
}

case $case_name in
    no_fault)
        snapshot > "$work/before"
        size_before=$(find "$tree" -name '*.class' -printf '%s\n' | awk '{ s += $1 } END { print s }')
        run
        [[ $status -eq 0 ]] || fail "exit status $status, expected 0"
        [[ ! -s $work/stderr ]] || { head -n 60 "$work/stderr"; fail "parvela wrote to standard error"; }
        snapshot > "$work/after"
        diff <(sed -n '/^\.\//p' "$work/before") <(sed -n '/^\.\//p' "$work/after") ||
            fail "files were added or removed"
        changed=$(diff <(grep -v '^\./' "$work/before") <(grep -v '^\./' "$work/after") | grep -c '^>')
        [[ $changed -eq 5 ]] || fail "$changed of the 5 classes were rewritten, expected all 5"
        size_after=$(find "$tree" -name '*.class' -printf '%s\n' | awk '{ s += $1 } END { print s }')
        [[ $size_after -lt $size_before ]] || fail "classes not smaller: $size_before -> $size_after bytes"
        ;;
    write_fails)
        snapshot > "$work/before"
        run PARVELA_FAULT_WRITE=3
        victim=$(faulted_class) || die "the write fault did not fire: the third class was never staged with mkstemp"
        expect_refusal "Error: File write error: $victim"
        ;;
    write_fails_listed)
        options=(-l)
        snapshot > "$work/before"
        run PARVELA_FAULT_WRITE=3
        victim=$(faulted_class) || die "the write fault did not fire: the third class was never staged with mkstemp"
        expect_refusal "Error: File write error: $victim"
        [[ $(tail -n 1 "$work/stdout") == "Error: File write error: $victim" ]] || fail "the error is not the last line"
        # Classes are found in name order: C1 and C2 were staged before C3.
        written=$(grep -P '\t\d+ -> \d+ bytes\t' "$work/stdout" | cut -f1 | tr '\n' ' ')
        [[ $written == "C1 C2 " ]] || fail "file lines for '$written', expected 'C1 C2 '"
        ;;
    interrupted | archive_interrupted)
        # SIGINT while the third class (the archive) is being staged (its
        # writes stall): the run ends by the signal, and the staged files
        # are gone.
        stall=3
        [[ $case_name == archive_* ]] && stall=6
        snapshot > "$work/before"
        (cd "$tree" && exec env PARVELA_FAULT_STALL=$stall LD_PRELOAD="$library" \
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
            "$tool" "${paths[@]}") > "$work/stdout" 2> "$work/stderr" &
        pid=$!
        for ((i = 0; i < 300; i++)); do
            grep -q '^fault: ' "$work/stderr" && break
            sleep 0.1
        done
        grep -q '^fault: ' "$work/stderr" || { kill -KILL $pid; die "file $stall was never staged"; }
        kill -INT $pid
        wait $pid
        status=$?
        echo "== $case_name: parvela exited with status $status"
        cat "$work/stdout" "$work/stderr"
        [[ $status -eq 130 ]] || fail "exit status $status, expected 130 (ended by SIGINT)"
        snapshot > "$work/after"
        diff -u --label before --label after "$work/before" "$work/after" || fail "the tree changed"
        ;;
    rename_fails)
        snapshot > "$work/before"
        run PARVELA_FAULT_RENAME=3
        victim=$(faulted_class) || die "the rename fault did not fire"
        expect_refusal "Error: Cannot write file ${victim%.class}"
        ;;
    archive_write_fails)
        snapshot > "$work/before"
        run PARVELA_FAULT_WRITE=6
        victim=$(faulted_class) || die "the write fault did not fire: the archive was never staged with mkstemp"
        [[ $victim == app.jar ]] || fail "the sixth staged file is $victim, not app.jar"
        expect_refusal "Error: File write error: app.jar"
        ;;
    archive_rename_fails)
        # The commit journal takes the first rename, the five classes the
        # next five: the seventh puts the archive in place.
        snapshot > "$work/before"
        run PARVELA_FAULT_RENAME=7
        victim=$(faulted_class) || die "the rename fault did not fire"
        [[ $victim == app.jar ]] || fail "the seventh rename is of $victim, not app.jar"
        expect_refusal "Error: Cannot write file app.jar"
        ;;
    unreadable)
        chmod 000 "$tree/C3.class"
        if [[ -r $tree/C3.class ]]; then
            echo "C3.class stays readable at mode 000 (running as root): using a dangling symbolic link"
            rm "$tree/C3.class"
            ln -s "$work/nowhere/C3.class" "$tree/C3.class"
        fi
        snapshot > "$work/before"
        run
        expect_refusal "Could not read C3"
        ;;
    changed)
        snapshot > "$work/before"
        run PARVELA_FAULT_CHANGE=C3.class
        grep -q '^fault: ' "$work/stderr" || die "the file was not changed"
        [[ $(tail -c 1 "$tree/C3.class") == x ]] || die "C3.class lost what the other program wrote"
        truncate -s -1 "$tree/C3.class"
        expect_refusal "Error: Input changed during the run: C3.class"
        ;;
    vanishes)
        snapshot > "$work/before"
        run PARVELA_FAULT_VANISH=C3.class
        grep -q '^fault: ' "$work/stderr" || die "the file was never opened, so it did not vanish"
        expect_refusal "Could not read C3" "C3.class"
        ;;
    fifo)
        mkfifo "$tree/C6.class"
        snapshot > "$work/before"
        run
        expect_refusal "Could not read C6"
        ;;
    *)
        die "unknown case $case_name"
        ;;
esac

[[ $failures -eq 0 ]] || exit 1
echo "ok"
