# Sourced by the tests that shrink a real program in a mode given on their
# command line: <parvela> <mode>, the mode being "default" or options joined
# by commas. Sets tool, mode, options, here, java_home and a scratch
# directory (the current directory afterwards, removed on exit); defines fail.
set -euo pipefail
tool=$(realpath "$1")
mode=$2
options=()
[ "$mode" = default ] || IFS=, read -r -a options <<<"$mode"
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }
