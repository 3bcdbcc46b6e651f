#!/usr/bin/env bash
# The Windows build against the Linux build: both process identical copies
# of the same class files and must write byte-identical trees and print the
# same console output, the Windows one with CRLF line ends.
#
#   run_differential.sh <parvela> <parvela.exe> <wine-home>
#
# Inputs: each end-to-end program under tests/e2e/programs, compiled with
# javac at its release, and about 2,700 classes of the JDK's java.base
# (java.util, java.lang, java.io, java.net, java.time, java.text), each
# processed with "." in three modes: "-l", "-f -l" and "-n$ -d"; and the
# same as archives, processed with the patterns "*.jar" and "*.zip": every
# program in a jar of its own (written by jar) and the JDK's classes in one
# zip (written by zip). Compared:
# exit status; every file of the two trees (names and bytes); standard
# output, in which every line of parvela.exe must end in CRLF and, with the
# CR removed, must equal the Linux output, but for the class paths that the
# size and "Renamed" lines start with, where parvela.exe separates
# directories with '\'.
set -uo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 <parvela> <parvela.exe> <wine-home>"; exit 2; }
linux=$(realpath "$1")
windows=$(realpath "$2")
wine_home=$(mkdir -p "$3" && cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
programs=$here/../e2e/programs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Inputs, one directory each under $work/inputs.
for program_dir in "$programs"/*/; do
    name=$(basename "$program_dir")
    release=$(sed -n 's/^release=//p' "$program_dir/config")
    classpath=$(sed -n 's/^classpath=//p' "$program_dir/config")
    mapfile -t sources < <(cd "$program_dir" && find . -name '*.java' | LC_ALL=C sort)
    (cd "$program_dir" && javac --release "${release:-8}" -g ${classpath:+-cp "$classpath"} -d "$work/inputs/$name" "${sources[@]}") ||
        { echo "FAIL: javac failed for $name"; exit 1; }
done
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
jimage extract --dir "$work/jdk" --include 'regex:/java.base/java/(util|lang|io|net|time|text)/.*' \
    "$java_home/lib/modules" || { echo "FAIL: jimage extract failed"; exit 1; }
mv "$work/jdk/java.base" "$work/inputs/jdk"
mkdir "$work/archives"
for input in "$work"/inputs/*; do
    name=$(basename "$input")
    if [[ $name == jdk ]]; then
        (cd "$input" && zip -q -r -X "$work/archives/jdk.zip" .) || { echo "FAIL: zip failed"; exit 1; }
    else
        jar --create --file "$work/archives/$name.jar" -C "$input" . || { echo "FAIL: jar failed for $name"; exit 1; }
    fi
done
mv "$work/archives" "$work/inputs/archives"
echo "inputs: $(find "$work/inputs" -name '*.class' | wc -l) class files in $(ls "$work/inputs" | wc -l) sets," \
    "$(ls "$work/inputs/archives" | wc -l) archives"

# The Linux form of a Windows listing: CR removed, and '/' between the
# directories of the class paths that start a size line
# ("path<TAB>n -> m bytes<TAB>p% reduction") or follow "Renamed ".
normalise() {
    sed $'s/\r$//' "$1" | LC_ALL=C awk '
        match($0, /^Renamed [^ ]+ /) || match($0, /^[^\t]+\t-?[0-9]+ -> [0-9]+ bytes\t-?[0-9]+% reduction$/) {
            end = substr($0, 1, 8) == "Renamed " ? RLENGTH : index($0, "\t")
            head = substr($0, 1, end)
            gsub(/\\/, "/", head)
            $0 = head substr($0, end + 1)
        }
        { print }'
}

modes=("-l" "-f -l" "-n$ -d")
runs=0
for input in "$work"/inputs/*; do
    set_name=$(basename "$input")
    for mode in "${modes[@]}"; do
        read -r -a options <<< "$mode"
        paths=(.)
        [[ $set_name == archives ]] && paths=('*.jar' '*.zip')
        run=$work/runs/$set_name$mode
        run=${run// /}
        mkdir -p "$run"
        cp -R "$input" "$run/linux"
        cp -R "$input" "$run/windows"
        (cd "$run/linux" && "$linux" "${options[@]}" "${paths[@]}") > "$run/linux.out" 2> "$run/linux.err"
        linux_status=$?
        (cd "$run/windows" && bash "$here/wine_run.sh" "$wine_home" "$windows" "${options[@]}" "${paths[@]}") \
            > "$run/windows.out" 2> "$run/windows.err"
        windows_status=$?
        runs=$((runs + 1))
        label="$set_name [$mode]"
        [[ $linux_status -eq 0 ]] || fail "$label: Linux build exited with status $linux_status"
        [[ $windows_status -eq $linux_status ]] ||
            fail "$label: Windows build exited with status $windows_status, Linux build with $linux_status"
        diff -r "$run/linux" "$run/windows" > "$run/tree.diff" ||
            { head -n 20 "$run/tree.diff"; fail "$label: the written trees differ"; }
        if LC_ALL=C grep -q -v $'\r$' "$run/windows.out"; then
            fail "$label: a line of the Windows output does not end in CRLF: $(LC_ALL=C grep -m1 -v $'\r$' "$run/windows.out")"
        fi
        if ! diff -u --label linux --label windows "$run/linux.out" <(normalise "$run/windows.out") > "$run/out.diff"; then
            head -n 20 "$run/out.diff"
            fail "$label: the console output differs"
        fi
        [[ -s $run/windows.err ]] && { head -n 5 "$run/windows.err"; fail "$label: the Windows build wrote to standard error"; }
        echo "$label: $(tail -n 1 "$run/linux.out" | tr -d '\r')"
    done
done

[[ $failures -eq 0 ]] || { echo "$failures failure(s) in $runs runs"; exit 1; }
echo "ok: $runs runs, identical trees and output"
