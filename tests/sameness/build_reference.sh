#!/usr/bin/env bash
# Builds the parvela of the reference commit (named in reference-commit next
# to this script) from the repository's own history, for the sameness tests.
#
#   build_reference.sh <source-dir> <output-dir> <c++-compiler>
#
# The sources come from `git archive` of that commit; the binary lands in
# <output-dir>/parvela, with the commit it was built from in
# <output-dir>/commit, and is reused while the commit stays the same.
set -euo pipefail
source_dir=$1
output_dir=$2
compiler=$3
here=$(cd "$(dirname "$0")" && pwd)
commit=$(grep -v '^#' "$here/reference-commit" | grep -m1 . | tr -d '[:space:]')

if ! git -C "$source_dir" rev-parse --git-dir > /dev/null 2>&1; then
  echo "FAIL: $source_dir is not a git checkout; the reference parvela is built from commit $commit of its history"
  exit 1
fi
if ! git -C "$source_dir" cat-file -e "$commit^{commit}" 2> /dev/null; then
  echo "FAIL: the reference commit $commit (tests/sameness/reference-commit) is not in the repository at $source_dir;"
  echo "      fetch it, or name the commit whose output the tool should reproduce"
  exit 1
fi

if [[ -x $output_dir/parvela && $(cat "$output_dir/commit" 2> /dev/null) == "$commit" ]]; then
  echo "reference parvela of $commit already built: $output_dir/parvela"
  exit 0
fi
rm -f "$output_dir/parvela" "$output_dir/commit"
scratch=$output_dir/building
rm -rf "$scratch"
mkdir -p "$scratch/src"
git -C "$source_dir" archive "$commit" | tar -x -C "$scratch/src"
cmake -S "$scratch/src" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_COMPILER="$compiler" > "$scratch/configure.log" ||
  { cat "$scratch/configure.log"; echo "FAIL: configuring the reference commit $commit"; exit 1; }
cmake --build "$scratch/build" --target parvela -j2 > "$scratch/build.log" 2>&1 ||
  { tail -n 50 "$scratch/build.log"; echo "FAIL: building the reference commit $commit"; exit 1; }
cp "$scratch/build/parvela" "$output_dir/parvela"
echo "$commit" > "$output_dir/commit"
rm -rf "$scratch"
echo "reference parvela of $commit built: $output_dir/parvela"
