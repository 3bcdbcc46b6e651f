#!/usr/bin/env bash
# Stands in for the parvela binary in the test scripts when they test the
# Windows build: runs $PARVELA_EXE under wine (wine_run.sh, with the prefix
# under $PARVELA_WINE_HOME), requires every line of its standard output to
# end in CRLF, as a Windows console program writes it, and hands the output
# on with LF line ends, so that the scripts' expectations hold for both
# builds. A line without CR is reported on standard error and turns the
# exit status into 98.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${PARVELA_EXE:?the Windows binary to run}" "${PARVELA_WINE_HOME:?where the wine prefix lives}"
output=$(mktemp)
trap 'rm -f "$output"' EXIT
bash "$here/wine_run.sh" "$PARVELA_WINE_HOME" "$PARVELA_EXE" "$@" > "$output"
status=$?
if LC_ALL=C grep -q -v $'\r$' "$output"; then
    echo "parvela.exe printed a line not ending in CRLF: $(LC_ALL=C grep -m1 -v $'\r$' "$output")" >&2
    status=98
fi
sed $'s/\r$//' "$output"
exit "$status"
