#!/usr/bin/env bash
# End-to-end check of parvela on one Java program in one mode.
#
#   run_program.sh <parvela-binary> <program-dir> <mode>
#
# The program directory holds Java sources (packages in subdirectories), a
# file "config" and optionally a file "checks".
#
# config, one key=value per line:
#   main=<fully.qualified.Main>   class to run
#   release=<8|11|17>             passed to javac --release
#   modes=<mode> ...              modes the program is tested in; a mode is
#                                 "default" (no options) or options joined
#                                 by commas, e.g. "-f,-n$" runs "-f" "-n$";
#                                 the word "together" among them (not an
#                                 option) processes the classpath's jars
#                                 with the program, see below
#   javac=<option> ...            more javac options (optional)
#   args=<argument> ...           program arguments (optional); args@<mode>=
#                                 gives the arguments for one mode instead
#   exchange=<file>               a file the program writes into the current
#                                 directory when it is missing and reads when
#                                 it is there (optional, see below)
#   classpath=<jar>[:<jar>...]    libraries the program is compiled and run
#                                 with (optional). In a mode with "together"
#                                 their classes are unpacked into the
#                                 program's class tree, so that parvela
#                                 processes them with it; otherwise the jars
#                                 stay untouched on the class path
#   differs=<mode> ...            modes in which the processed program is
#                                 expected to print something else than the
#                                 original (a name it builds at run time was
#                                 renamed): its output must differ, and the
#                                 processed-twice run must print what the
#                                 processed run printed (optional)
#
# Steps: compile with javac -g into orig/, run it and record stdout and exit
# status (stderr is kept out of the comparison, since stack traces carry
# file names and line numbers that processing legitimately changes); copy
# orig/ to proc/, run "parvela <options> ." inside proc/ (must exit 0), run
# the processed program with -Xverify:all, and require the same stdout and
# exit status. Processed classes must stay valid input: once that run has
# passed, a copy of proc/ is processed again with the same options (must
# exit 0) and run the same way, again with the same stdout and exit status
# required. With "exchange", what one build writes must read back in the
# other: the original run writes the file and the processed runs read it;
# then the file is removed, the processed program writes it and the original
# program, run once more, must read it with its first output. The class
# files in proc/ must also be smaller in total than
# those in orig/. Finally every line of "checks" that applies to the mode is
# evaluated against javap output of the processed classes.
#
# checks, one assertion per line ("#" starts a comment line):
#   <kind> <modes> <class-file> [arguments]
# <modes> is "*" or a "|"-separated list of modes the line applies to;
# <class-file> is relative to the output directory, e.g. pkg/Foo.class.
# Members are read from "javap -p" declaration lines. A member's name is the
# word before "(" (methods) or the last word (fields); constructors show as
# the qualified class name and the static initializer as "<clinit>". A
# member's shape is its declaration line with the name replaced by "*" and
# without the final ";", e.g. "private static int *(long, char)". Shapes
# include generic types only while the Signature attribute exists, so shape
# checks should name members without generic types.
#
#   member-present <modes> <class> <name>     a member with that name exists
#   shape-present  <modes> <class> <shape>    a member with that shape exists
#   shape-absent   <modes> <class> <shape>    no member has that shape
#   shapes-unchanged <modes> <class>          the processed class has the same
#                                             shapes as the original (nothing
#                                             removed; renaming allowed)
#   renamed <modes> <class> <style> <shape>   the one member with that shape
#                                             has a new name of <style>:
#                                             "letter" (only two-byte
#                                             non-ASCII characters) or
#                                             "dollar" (starting with "$")
#   attribute-present <modes> <class> <Attr>  "javap -v -p" shows an <Attr>
#   attribute-absent <modes> <class> <Attr>   "javap -v -p" shows no <Attr>
#   record-attribute-present <modes> <class> <Attr>
#   record-attribute-absent <modes> <class> <Attr>
#                                             the same for the attributes of
#                                             the components of a record
#   output-names <modes> <class> <shape>      the processed program's output
#                                             holds the processed name of the
#                                             one member with that shape
#   sourcefile-is-class <modes> <class>       SourceFile names the class's own
#                                             internal name, e.g. "pkg/Foo"
#   same-name <modes> <class> <shape> [| <class> <shape>]...
#                                             the one member with each shape
#                                             in each class: all had one name
#                                             in the original classes and all
#                                             have one name after processing
#   name-absent <modes> <class> <name>        no member is named <name>; the
#                                             class may be "*" for every class
#   nameandtype <modes> <class> <name>:<descriptor>
#                                             "javap -v" lists that NameAndType
#   nameandtype-of <modes> <class> <descriptor> <shape>
#                                             "javap -v" lists a NameAndType of
#                                             <descriptor> and the processed
#                                             name of the one member with
#                                             <shape>
#
# Checks that claim something is gone first require it in the original
# classes, so a misspelt name or shape fails instead of passing vacuously
# (name-absent requires <name> as a Utf8 constant of the original class, or
# of any original class for "*").
#
# Exit status: 0 when everything passed, 1 otherwise.

set -u

if [[ $# -ne 3 ]]; then
    echo "usage: $0 <parvela-binary> <program-dir> <mode>" >&2
    exit 1
fi

tool=$1
program=$2
mode=$3

die() {
    echo "FAIL: $*"
    exit 1
}

[[ -x $tool ]] || die "tool '$tool' is not an executable file"
[[ -d $program ]] || die "program directory '$program' not found"
[[ -f $program/config ]] || die "'$program/config' not found"
tool=$(realpath "$tool")
program=$(realpath "$program")
name=$(basename "$program")

config_value() {
    sed -n "s/^$1=//p" "$program/config" | tail -n 1
}
main_class=$(config_value main)
release=$(config_value release)
modes=$(config_value modes)
[[ -n $main_class ]] || die "config has no main="
[[ -n $release ]] || die "config has no release="
[[ " $modes " == *" $mode "* ]] || die "mode '$mode' is not listed in config modes='$modes'"
read -r -a javac_options <<< "$(config_value javac)"
if grep -q "^args@$mode=" "$program/config"; then
    read -r -a program_args <<< "$(grep "^args@$mode=" "$program/config" | tail -n 1 | cut -d= -f2-)"
else
    read -r -a program_args <<< "$(config_value args)"
fi
exchange=$(config_value exchange)
classpath=$(config_value classpath)
differs=0
[[ " $(config_value differs) " == *" $mode "* ]] && differs=1

options=()
together=0
if [[ $mode != default ]]; then
    IFS=, read -r -a words <<< "$mode"
    for word in "${words[@]}"; do
        if [[ $word == together ]]; then together=1; else options+=("$word"); fi
    done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || die "cannot enter $work"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "== $name, mode $mode"

# Compile.
mapfile -t sources < <(cd "$program" && find . -name '*.java' | sort)
[[ ${#sources[@]} -gt 0 ]] || die "no Java sources in $program"
javac_classpath=()
[[ -n $classpath ]] && javac_classpath=(-cp "$classpath")
if ! (cd "$program" && javac --release "$release" -g "${javac_options[@]}" "${javac_classpath[@]}" -d "$work/orig" "${sources[@]}") > javac.log 2>&1; then
    cat javac.log
    die "javac failed"
fi
# The libraries, unpacked into the class tree or left on the class path.
run_classpath() { echo "$1"; }
if [[ -n $classpath && $together -eq 1 ]]; then
    IFS=: read -r -a jars <<< "$classpath"
    for jar in "${jars[@]}"; do
        [[ -f $jar ]] || die "library $jar not found"
        (cd orig && unzip -q -o "$jar" -x 'META-INF/*' '*module-info.class') || die "cannot unpack $jar"
    done
elif [[ -n $classpath ]]; then
    run_classpath() { echo "$1:$classpath"; }
fi

# Reference run.
timeout 120 java -cp "$(run_classpath orig)" "$main_class" "${program_args[@]}" > orig.out 2> orig.err
orig_status=$?
[[ $orig_status -ne 124 ]] || die "original program timed out"
echo "original program: exit status $orig_status, $(wc -l < orig.out) lines of output"

# Process a copy.
cp -R orig proc
(cd proc && "$tool" "${options[@]}" .) > tool.out 2>&1
tool_status=$?
if [[ $tool_status -ne 0 ]]; then
    cat tool.out
    die "parvela${options[*]:+ ${options[*]}} . exited with status $tool_status"
fi

# Runs the program from the classes in $1 under full verification and
# compares output and status with the original run (with $expected, the
# output expected); $2 names the run, $3 (default $1) names its output files.
expected=orig.out
check_run() {
    local dir=$1 label=$2 out=${3:-$1} status
    timeout 120 java -Xverify:all -cp "$(run_classpath "$dir")" "$main_class" "${program_args[@]}" > "$out.out" 2> "$out.err"
    status=$?
    [[ $status -ne 124 ]] || fail "$label program timed out"
    if [[ $differs -eq 1 && $out == proc ]]; then
        if cmp -s orig.out proc.out; then
            fail "$label program printed what the original printed, expected a difference"
        else
            echo "as expected, the $label program prints something else:"
            diff -u --label original --label "$label" orig.out proc.out
        fi
        expected=proc.out
    elif ! diff -u --label original --label "$label" "$expected" "$out.out"; then
        fail "$label program printed different output"
    fi
    if [[ $status -ne $orig_status ]]; then
        fail "$label program exited with status $status, original with $orig_status"
    fi
    if [[ $failures -gt 0 ]]; then
        echo "--- stderr of the $label program (first 40 lines):"
        head -n 40 "$out.err"
        echo "---"
    fi
}

# Processed run.
check_run proc processed

# Process the processed classes again.
if [[ $failures -eq 0 ]]; then
    cp -R proc again
    (cd again && "$tool" "${options[@]}" .) > tool-again.out 2>&1
    again_status=$?
    if [[ $again_status -ne 0 ]]; then
        cat tool-again.out
        fail "second parvela${options[*]:+ ${options[*]}} . over processed classes exited with status $again_status"
    else
        check_run again "processed twice"
    fi
fi

# What the processed program writes, the original reads.
if [[ -n $exchange && $failures -eq 0 ]]; then
    [[ -f $exchange ]] || fail "the original program did not write $exchange"
    rm -f "$exchange"
    check_run proc "processed (writing $exchange)" proc-writing
    [[ -f $exchange ]] || fail "the processed program did not write $exchange"
    check_run orig "original (reading $exchange of the processed)" orig-reading
    [[ $failures -eq 0 ]] && echo "$exchange written by each build read back by the other"
fi

# Size.
class_bytes() {
    find "$1" -name '*.class' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}
orig_size=$(class_bytes orig)
proc_size=$(class_bytes proc)
echo "class files: $orig_size bytes -> $proc_size bytes"
if [[ $proc_size -ge $orig_size ]]; then
    fail "processed class files are not smaller ($proc_size >= $orig_size bytes)"
fi

# javap helpers; outputs are cached per directory and class. javap starts
# slowly, so the first request for a directory runs it once over all of the
# directory's classes and splits the output at its "Classfile" lines; if
# that fails, each class gets a javap run of its own.
javap_cmd() {
    LC_ALL=C.UTF-8 javap -J-Dfile.encoding=UTF-8 -J-Dsun.stdout.encoding=UTF-8 "$@"
}

javap_prefetch() { # <dir> <p|v>
    local marker="javap/$1.$2.done"
    [[ -f $marker ]] && return
    mkdir -p "javap/$1" && : > "$marker"
    local files flags=(-p -sysinfo)
    [[ $2 == v ]] && flags=(-v -p)
    mapfile -t files < <(class_files "$1")
    [[ ${#files[@]} -gt 0 ]] || return
    local f
    for f in "${files[@]}"; do mkdir -p "javap/$1/$(dirname "$f")"; done
    javap_cmd "${flags[@]}" "${files[@]/#/$1/}" > "javap/$1.$2.all" 2> "javap/$1.$2.err" || return
    # Each block must start with the Classfile line of the expected file.
    if ! printf '%s\n' "${files[@]}" | LC_ALL=C awk -v dir="$1" -v flag="$2" '
            NR == FNR { want[++n] = $0; next }
            /^Classfile / {
                if (out != "") close(out)
                ++i
                suffix = "/" dir "/" want[i]
                if (i > n || substr($0, length($0) - length(suffix) + 1) != suffix) exit 1
                out = "javap/" dir "/" want[i] "." flag
                if (flag == "v") print > out
                else printf "" > out
                next
            }
            out == "" { exit 1 }
            flag == "p" && /^  (Last modified |SHA-256 checksum |MD5 checksum )/ { next }
            { print > out }
            END { if (i != n) exit 1 }' - "javap/$1.$2.all"; then
        for f in "${files[@]}"; do rm -f "javap/$1/$f.$2"; done
    fi
}

javap_out() { # <dir> <class-file> <p|v>
    local cache="javap/$1/$2.$3"
    [[ -f $cache ]] || javap_prefetch "$1" "$3"
    if [[ ! -f $cache ]]; then
        mkdir -p "$(dirname "$cache")"
        local flags=(-p)
        [[ $3 == v ]] && flags=(-v -p)
        if ! javap_cmd "${flags[@]}" "$1/$2" > "$cache" 2>&1; then
            echo "javap failed on $1/$2:" >&2
            cat "$cache" >&2
            : > "$cache"
            return 1
        fi
    fi
    cat "$cache"
}

# Prints "name<TAB>shape" for every member declared in a class.
members() { # <dir> <class-file>
    javap_out "$1" "$2" p | LC_ALL=C awk '
        /^  [^ ].*;$/ {
            line = substr($0, 3)
            sub(/;$/, "", line)
            if (line == "static {}") { print "<clinit>\t" line; next }
            p = index(line, "(")
            if (p > 0) { head = substr(line, 1, p - 1); tail = substr(line, p) }
            else { head = line; tail = "" }
            n = split(head, words, " ")
            name = words[n]
            print name "\t" substr(head, 1, length(head) - length(name)) "*" tail
        }'
}

count_name() { members "$1" "$2" | awk -F'\t' -v n="$3" '$1 == n' | wc -l; }
count_shape() { members "$1" "$2" | awk -F'\t' -v s="$3" '$2 == s' | wc -l; }

mode_applies() {
    [[ $1 == '*' ]] && return 0
    local m list
    IFS='|' read -r -a list <<< "$1"
    for m in "${list[@]}"; do
        [[ $m == "$mode" ]] && return 0
    done
    return 1
}

# Prints the names of the members of a class that have a shape.
names_of_shape() { # <dir> <class-file> <shape>
    members "$1" "$2" | awk -F'\t' -v s="$3" '$2 == s' | cut -f1
}

# Succeeds when "javap -v" shows a constant of a kind (Utf8, NameAndType)
# whose text (Utf8) or comment (NameAndType) is exactly <text>.
has_constant() { # <dir> <class-file> <kind> <text>
    javap_out "$1" "$2" v | LC_ALL=C awk -v kind="$3" -v text="$4" '
        $2 == "=" && $3 == kind {
            if (kind == "Utf8") sub(/^ *#[0-9]+ = Utf8 */, "")
            else sub(/^[^\/]*\/\/ /, "")
            if ($0 == text) found = 1
        }
        END { exit !found }'
}

# Prints the "Record:" block of "javap -v": the components and their attributes.
record_components() { # <dir> <class-file>
    javap_out "$1" "$2" v | awk '/^Record:/ { on = 1; next } on && /^[^ ]/ { on = 0 } on'
}

class_files() { # <dir>
    (cd "$1" && find . -name '*.class' | sed 's|^\./||' | LC_ALL=C sort)
}

run_check() { # <line-number> <kind> <class> <rest>
    local where="checks:$1" kind=$2 cls=$3 rest=$4
    if [[ $cls == '*' && $kind == name-absent ]]; then
        :
    else
        [[ -f orig/$cls ]] || { fail "$where: no class file $cls"; return; }
        [[ -f proc/$cls ]] || { fail "$where: $cls missing after processing"; return; }
    fi
    case $kind in
        member-present)
            [[ $(count_name proc "$cls" "$rest") -gt 0 ]] \
                || fail "$where: $cls has no member '$rest'"
            ;;
        shape-present)
            [[ $(count_shape proc "$cls" "$rest") -gt 0 ]] \
                || fail "$where: $cls has no member shaped '$rest'"
            ;;
        shape-absent)
            [[ $(count_shape orig "$cls" "$rest") -gt 0 ]] \
                || { fail "$where: original $cls has no member shaped '$rest'"; return; }
            [[ $(count_shape proc "$cls" "$rest") -eq 0 ]] \
                || fail "$where: $cls still has a member shaped '$rest'"
            ;;
        shapes-unchanged)
            local before after
            before=$(members orig "$cls" | cut -f2 | sort)
            after=$(members proc "$cls" | cut -f2 | sort)
            if [[ $before != "$after" ]]; then
                fail "$where: members of $cls changed shape or count:"
                diff -u --label original --label processed <(echo "$before") <(echo "$after")
            fi
            ;;
        renamed)
            local style shape before after pattern
            read -r style shape <<< "$rest"
            case $style in
                letter) pattern='^([\xc2-\xdf][\x80-\xbf])+$' ;;
                dollar) pattern='^\$' ;;
                *) fail "$where: unknown name style '$style'"; return ;;
            esac
            before=$(members orig "$cls" | awk -F'\t' -v s="$shape" '$2 == s' | cut -f1)
            [[ -n $before && $(wc -l <<< "$before") -eq 1 ]] \
                || { fail "$where: original $cls has not exactly one member shaped '$shape'"; return; }
            after=$(members proc "$cls" | awk -F'\t' -v s="$shape" '$2 == s' | cut -f1)
            [[ -n $after && $(wc -l <<< "$after") -eq 1 ]] \
                || { fail "$where: $cls has not exactly one member shaped '$shape'"; return; }
            [[ $after != "$before" ]] || { fail "$where: '$before' in $cls was not renamed"; return; }
            printf '%s' "$after" | LC_ALL=C grep -qP "$pattern" \
                || fail "$where: '$before' in $cls was renamed to '$after', not a $style name"
            ;;
        attribute-present)
            javap_out proc "$cls" v | grep -qE "^ *$rest:" \
                || fail "$where: $cls has no $rest attribute"
            ;;
        attribute-absent)
            javap_out orig "$cls" v | grep -qE "^ *$rest:" \
                || { fail "$where: original $cls has no $rest attribute"; return; }
            ! javap_out proc "$cls" v | grep -qE "^ *$rest:" \
                || fail "$where: $cls still has a $rest attribute"
            ;;
        record-attribute-present)
            record_components proc "$cls" | grep -qE "^ *$rest:" \
                || fail "$where: no record component of $cls has a $rest attribute"
            ;;
        record-attribute-absent)
            record_components orig "$cls" | grep -qE "^ *$rest:" \
                || { fail "$where: no record component of the original $cls has a $rest attribute"; return; }
            ! record_components proc "$cls" | grep -qE "^ *$rest:" \
                || fail "$where: a record component of $cls still has a $rest attribute"
            ;;
        same-name)
            local part other shape before after first_before="" first_after="" n=0
            while IFS= read -r part; do
                n=$((n + 1))
                if [[ $n -eq 1 ]]; then
                    other=$cls shape=$part
                else
                    read -r other shape <<< "$part"
                fi
                [[ -f orig/$other && -f proc/$other ]] \
                    || { fail "$where: no class file $other before and after processing"; return; }
                before=$(names_of_shape orig "$other" "$shape")
                after=$(names_of_shape proc "$other" "$shape")
                [[ -n $before && $(wc -l <<< "$before") -eq 1 ]] \
                    || { fail "$where: original $other has not exactly one member shaped '$shape'"; return; }
                [[ -n $after && $(wc -l <<< "$after") -eq 1 ]] \
                    || { fail "$where: $other has not exactly one member shaped '$shape'"; return; }
                if [[ $n -eq 1 ]]; then
                    first_before=$before first_after=$after
                    continue
                fi
                [[ $before == "$first_before" ]] \
                    || { fail "$where: originally '$shape' in $other is named '$before', not '$first_before'"; return; }
                [[ $after == "$first_after" ]] \
                    || fail "$where: '$before' became '$first_after' in $cls but '$after' in $other"
            done < <(sed 's/ | /\n/g' <<< "$rest")
            [[ $n -ge 2 ]] || fail "$where: same-name needs at least two members"
            ;;
        name-absent)
            local classes c seen=0
            if [[ $cls == '*' ]]; then
                mapfile -t classes < <(class_files orig)
            else
                classes=("$cls")
            fi
            for c in "${classes[@]}"; do
                has_constant orig "$c" Utf8 "$rest" && { seen=1; break; }
            done
            [[ $seen -eq 1 ]] \
                || { fail "$where: '$rest' is no Utf8 constant of the original $cls"; return; }
            [[ $cls == '*' ]] && mapfile -t classes < <(class_files proc)
            for c in "${classes[@]}"; do
                [[ $(count_name proc "$c" "$rest") -eq 0 ]] \
                    || fail "$where: $c has a member named '$rest'"
            done
            ;;
        nameandtype)
            has_constant proc "$cls" NameAndType "$rest" \
                || fail "$where: $cls has no NameAndType $rest"
            ;;
        nameandtype-of)
            local descriptor shape before after
            read -r descriptor shape <<< "$rest"
            before=$(names_of_shape orig "$cls" "$shape")
            after=$(names_of_shape proc "$cls" "$shape")
            [[ -n $before && $(wc -l <<< "$before") -eq 1 ]] \
                || { fail "$where: original $cls has not exactly one member shaped '$shape'"; return; }
            [[ -n $after && $(wc -l <<< "$after") -eq 1 ]] \
                || { fail "$where: $cls has not exactly one member shaped '$shape'"; return; }
            has_constant orig "$cls" NameAndType "$before:$descriptor" \
                || { fail "$where: original $cls has no NameAndType $before:$descriptor"; return; }
            has_constant proc "$cls" NameAndType "$after:$descriptor" \
                || fail "$where: $cls has no NameAndType $after:$descriptor (the new name of '$before')"
            ;;
        output-names)
            local after
            after=$(names_of_shape proc "$cls" "$rest")
            [[ -n $after && $(wc -l <<< "$after") -eq 1 ]] \
                || { fail "$where: $cls has not exactly one member shaped '$rest'"; return; }
            grep -qF -- "$after" proc.out \
                || fail "$where: the processed program's output does not show '$after', the processed name of '$rest'"
            ;;
        sourcefile-is-class)
            local expected="SourceFile: \"${cls%.class}\""
            javap_out proc "$cls" v | grep -qxF "$expected" \
                || fail "$where: $cls lacks '$expected' (has: $(javap_out proc "$cls" v | grep '^SourceFile' || echo none))"
            ;;
        *)
            fail "$where: unknown check '$kind'"
            ;;
    esac
}

if [[ -f $program/checks ]]; then
    applied=0
    line_number=0
    while IFS= read -r line || [[ -n $line ]]; do
        line_number=$((line_number + 1))
        [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
        read -r kind check_modes cls rest <<< "$line"
        mode_applies "$check_modes" || continue
        applied=$((applied + 1))
        run_check "$line_number" "$kind" "$cls" "${rest:-}"
    done < "$program/checks"
    echo "checks applied: $applied"
fi

if [[ $failures -gt 0 ]]; then
    echo "$name [$mode]: $failures failure(s)"
    exit 1
fi
echo "$name [$mode]: passed"
exit 0
