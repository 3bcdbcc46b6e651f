# Sourced by the benchmarks: prints what a figure depends on, the machine,
# the file system of the scratch directory, the tool and the load before
# the first round.
#
#   describe_machine <tool> <scratch directory>
describe_machine() {
  echo "machine: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores," \
    "$(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo), $(uname -sr)," \
    "$(df -T "$2" | awk 'NR == 2 {print $2}') in $2"
  echo "parvela: $1"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
}
