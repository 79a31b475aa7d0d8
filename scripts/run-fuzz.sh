#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for FUZZ_SECONDS (default 60), FUZZ_JOBS at a time
# (default: all at once). Seeds come from the seed writers; what a run finds that is new stays in
# <build>/fuzz-corpus/<target> for the next run, and a failing input is kept in
# <build>/fuzz-artifacts/<target>/. Fails when any target finds a crash, leak or timeout.
# FUZZ_TARGETS (an extended regular expression) runs only the targets whose names match.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
list="$build/fuzz-targets.txt"
[ -f "$list" ] || { echo "no $list: configure with -DORV_FUZZ=ON and clang" >&2; exit 1; }

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
while read -r kind a b; do
  [ "$kind" = seeds ] && "$a" "$seeds"
done <"$list"

targets=()
while read -r kind a b; do
  [ "$kind" = fuzz ] && [[ "$a" =~ ${FUZZ_TARGETS:-.} ]] && targets+=("$a=$b")
done <"$list"
jobs=${FUZZ_JOBS:-${#targets[@]}}

run_one() {
  local name=${1%%=*} binary=${1#*=}
  local corpus="$build/fuzz-corpus/$name" artifacts="$build/fuzz-artifacts/$name/" log="$build/fuzz-logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")" "$seeds/$name"
  if "$binary" "$corpus" "$seeds/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts" >"$log" 2>&1; then
    echo "fuzz $name: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz $name: FAILED, see $log"
    grep -m3 -E 'ERROR: |SUMMARY: ' "$log" || true
    return 1
  fi
}
export -f run_one
export build seconds seeds

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
