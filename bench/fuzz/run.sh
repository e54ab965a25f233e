#!/usr/bin/env bash
# Builds the libFuzzer targets from the project's own CMake targets (clang, -DFBTARN_FUZZ=ON) in
# build-fuzz/ and runs them one after another, each for SECONDS:
#   bench/fuzz/run.sh [SECONDS, default 120] [TARGET...]   (no TARGET: all of them)
# (FBTARN_FUZZ_BUILD: another build folder; FBTARN_FUZZ_NOBUILD=1: run what is built)
# Each run starts from the committed seeds (bench/fuzz/corpus/<target>) and grows a working
# corpus in build-fuzz/corpus/<target>; crashes, leaks and time-outs go to
# build-fuzz/findings/<target>/. One line per target: seconds, executions, coverage, corpus
# size, findings; the lines are also appended to build-fuzz/fuzz-table.txt.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=${1:-120}
shift || true
build=${FBTARN_FUZZ_BUILD:-build-fuzz}
command -v clang++ >/dev/null || { echo "clang++ is missing (scripts/deps.sh installs it)"; exit 1; }

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFBTARN_FUZZ=ON -DFBTARN_TESTS=OFF -DFBTARN_BENCH=ON >/dev/null
fi

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(cd bench/fuzz/corpus && ls -d */ | tr -d /)
fi
build_targets=()
for t in "${targets[@]}"; do
  [[ -d bench/fuzz/corpus/$t ]] || { echo "unknown target $t (no bench/fuzz/corpus/$t)"; exit 1; }
  build_targets+=("fuzz_$t")
done
# FBTARN_FUZZ_NOBUILD=1 runs what is built (two runs at once must not build the same folder).
[[ -n ${FBTARN_FUZZ_NOBUILD:-} ]] || cmake --build "$build" -j"${FBTARN_FUZZ_JOBS:-2}" --target "${build_targets[@]}"

printf '%-16s %8s %12s %8s %8s %8s\n' target seconds executions coverage corpus findings
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  log="$build/findings/$t.log"
  options=(-max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$root/$findings/")
  [[ -f bench/fuzz/dict/$t.dict ]] && options+=(-dict="$root/bench/fuzz/dict/$t.dict")
  start=$(date +%s)
  # The harness works in a scratch folder of its own below the system's temporary folder.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/fuzz_$t" "${options[@]}" "$work" "bench/fuzz/corpus/$t" >"$log" 2>&1 || true
  took=$(( $(date +%s) - start ))
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1 || true)
  cov=$(grep -oE ' cov: [0-9]+' "$log" | grep -oE '[0-9]+' | tail -1 || true)
  found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  line=$(printf '%-16s %8s %12s %8s %8s %8s' "$t" "$took" "${runs:-?}" "${cov:-?}" "$(ls "$work" | wc -l)" "$found")
  echo "$line"
  echo "$(date -u +%FT%TZ) $line" >>"$build/fuzz-table.txt"
  if [[ $found -gt 0 ]]; then
    grep -E '^(==[0-9]+==ERROR|SUMMARY|invariant broken|.*runtime error)' "$log" | head -5 | sed 's/^/    /'
    echo "    findings in $findings (log $log)"
  fi
done
