#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers of outside records with clang
# (-fsanitize=fuzzer,address,undefined) into their own folder, and runs each for a while.
#   bench/fuzz/run.sh [SECONDS per target, default 120] [BUILD folder, default build-fuzz]
# Findings (crash-*, leak-*, timeout-*) are left in BUILD/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-120}
build=${2:-build-fuzz}
command -v clang++ >/dev/null || { echo "clang++ is missing (scripts/deps.sh installs it)"; exit 1; }
mkdir -p "$build"

sources=(
  client/documents/InboundRecords.cpp client/documents/ResultReader.cpp client/documents/OutboundRecords.cpp
  client/app/calendar/InputChecks.cpp client/app/calendar/TextOps.cpp
  common/Cp949.cpp common/FixedField.cpp common/FixedRecord.cpp common/Texts.cpp
)
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I. $(pkg-config --cflags Qt6Core Qt6Sql))
libs=($(pkg-config --libs Qt6Core))

# The shared sources once, then one binary per reader.
objects=()
for s in "${sources[@]}"; do
  o="$build/obj/${s//\//_}.o"
  mkdir -p "$build/obj"
  if [[ ! -f "$o" || "$s" -nt "$o" ]]; then
    clang++ "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$s" -o "$o"
  fi
  objects+=("$o")
done

targets=(result_file result_record short_record consent_record account_line field_text)
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  clang++ "${flags[@]}" -DFUZZ_READER=$((i + 1)) bench/fuzz/FuzzRecords.cpp "${objects[@]}" "${libs[@]}" -o "$build/fuzz_$t"
done

# Seeds: records our own layouts write, so the runs start inside the formats.
python3 bench/fuzz/seeds.py "$build/corpus"

for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  echo "== $t ($seconds s)"
  ( cd "$build/findings/$t" && ASAN_OPTIONS=detect_leaks=0 "../../fuzz_$t" -max_total_time="$seconds" -max_len=4096 \
      -print_final_stats=1 "../../corpus/$t" 2>&1 | grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==.*ERROR|SUMMARY|invariant)" ) || true
  ls "$build/findings/$t" | grep -E "^(crash|leak|timeout|oom)-" && echo "   findings above in $build/findings/$t" || echo "   no findings"
done
