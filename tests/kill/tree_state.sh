# Shared by the kill tests (sourced): stopping a test, and the state of a
# tree that a run left, hidden files included.

die() {
    echo "FAIL: $*"
    exit 1
}

# snapshot <directory>: every name in the tree, hidden ones too, and every
# file's contents.
snapshot() {
    (cd "$1" && find . -print | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

# extract_platform <directory> <regex>: the JDK's classes whose image paths
# match, as jimage extracts them.
extract_platform() {
    local java_home
    java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
    jimage extract --dir "$1" --include "regex:$2" "$java_home/lib/modules" || die "jimage extract failed"
}
