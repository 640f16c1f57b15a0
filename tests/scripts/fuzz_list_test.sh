#!/usr/bin/env bash
# The fuzz target list of a fuzz configure: each target once, also after configures that ran at
# the same time over the same build folder (scripts/fuzz configures before each campaign).
# usage: fuzz_list_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
build=$(mktemp -d "${TMPDIR:-/tmp}/vantorell-fuzz-list.XXXXXX")
trap 'rm -rf "$build"' EXIT
configure() {
  cmake -S "$source_dir" -B "$build" -DVANTORELL_FUZZ=ON -DVANTORELL_TESTS=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null 2>&1
}
configure
for round in 1 2 3; do
  configure & configure & configure &
  wait
  listed=$(cut -d' ' -f1 "$build/fuzz_targets.txt" | sort)
  repeated=$(uniq -d <<<"$listed")
  if [ -n "$repeated" ] || [ -z "$listed" ]; then
    echo "FAIL after concurrent configures (round $round): listed"
    echo "$listed"
    exit 1
  fi
done
echo "each fuzz target listed once: $(wc -l <<<"$listed") targets"
