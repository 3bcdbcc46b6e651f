#!/usr/bin/env bash
# Class files for the sameness tests, made once and copied by every test.
#
#   prepare_inputs.sh <source-dir> <inputs-dir>
#
# <inputs-dir>/programs: every end-to-end program (in its own directory, as
#   javac --release of its config writes it), the modular program, the
#   sample shop and the ObjectWeb ASM library (a third-party library built by
#   another compiler), side by side.
# <inputs-dir>/platform: the classes of some of the JDK's largest modules
#   (java.base, java.desktop, java.xml, jdk.compiler: about 15,800 classes,
#   60% of the platform).
# For each set, <set>.list names its class files relative to the set's
# directory in a fixed order; the tests pass them as arguments in that order,
# so every binary loads them in the same order whatever order a directory
# listing would give.
set -euo pipefail
source_dir=$(realpath "$1")
inputs=$(realpath -m "$2")
java_home=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
rm -rf "$inputs"
mkdir -p "$inputs/programs"
programs=$inputs/programs

for program_dir in "$source_dir"/tests/e2e/programs/*/; do
  [[ -f $program_dir/config ]] || continue
  name=$(basename "$program_dir")
  release=$(sed -n 's/^release=//p' "$program_dir/config")
  classpath=$(sed -n 's/^classpath=//p' "$program_dir/config")
  mapfile -t sources < <(cd "$program_dir" && find . -name '*.java' | LC_ALL=C sort)
  (cd "$program_dir" && javac -nowarn --release "${release:-17}" -g ${classpath:+-cp "$classpath"} -d "$programs/$name" "${sources[@]}")
done
javac -nowarn --release 11 -g -d "$programs/modular" --module-source-path "$source_dir/tests/e2e/modular" -m m.demo
javac -nowarn --release 8 -g -d "$programs/shop" "$source_dir"/tests/sample/shop/*.java
for jar in asm asm-tree asm-analysis asm-util asm-commons; do
  if [[ ! -f /usr/share/java/$jar.jar ]]; then
    echo "FAIL: /usr/share/java/$jar.jar missing (package libasm-java)"
    exit 1
  fi
  mkdir -p "$programs/$jar"
  (cd "$programs/$jar" && jar xf "/usr/share/java/$jar.jar" && rm -rf META-INF)
done

jimage extract --dir "$inputs/platform" \
  --include 'regex:/(java\.base|java\.desktop|java\.xml|jdk\.compiler)/.*' "$java_home/lib/modules"

for set in programs platform; do
  (cd "$inputs/$set" && find . -name '*.class' | sed 's|^\./||' | LC_ALL=C sort) > "$inputs/$set.list"
  echo "$set: $(wc -l < "$inputs/$set.list") class files"
done
