#!/usr/bin/env bash
# Every benchmark of the project in one run: builds Release (build-rel, benchmarks on), runs each
# benchmark program and the memory run, and prints one line per figure with the physical
# reference measured in the same program run and their ratio (figure time / reference time:
# 1.0x is as fast as the bare reference, 10x is ten times its time).
#
#   bench/run.sh [--quick] [--no-build] [--only NAME[,NAME...]]
#
# --quick: the smaller sizes where a program has them (road of 10,000 details, PDF of 10,000,
# memory at 1,000 and 10,000) for a look in a few minutes; --no-build: use build-rel as it is;
# --only: just these programs (documents, mailbox, memory, ...). The raw output of each program
# stays in build-rel/bench-results/. The load of the machine is printed first and last: on a
# shared machine every figure moves with it, the ratios much less.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
build=1
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --no-build) build=0 ;;
    --only) only="${2:-}"; shift ;;
    *) echo "사용법: bench/run.sh [--quick] [--no-build] [--only NAME[,NAME...]]" >&2; exit 2 ;;
  esac
  shift
done

programs=(documents mailbox import inbound batches consent spreadsheet inquiry db crypto protocol reports road memory)
if [ -n "$only" ]; then
  IFS=, read -r -a programs <<<"$only"
fi

if [ "$build" = 1 ]; then
  echo "== Release build (build-rel)"
  cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DFBTARN_BENCH=ON >/dev/null
  targets=()
  for p in "${programs[@]}"; do targets+=("bench_$p"); done
  cmake --build build-rel -j2 --target "${targets[@]}" | tail -1
fi

bin=build-rel/bin
out=build-rel/bench-results
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
failed=()
echo "== $(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"

for p in "${programs[@]}"; do
  exe="$bin/bench_$p"
  if [ ! -x "$exe" ]; then
    echo "$p: $exe 가 없습니다 (빌드하십시오)" >&2
    exit 1
  fi
  args=()
  case "$p" in
    memory)
      [ "$quick" = 1 ] && args=(--details 1000,10000)
      "$exe" "${args[@]}" | tee "$out/memory.txt" || failed+=("$p")
      continue ;;
    road) [ "$quick" = 1 ] && args=(--details 10000) ;;
    reports) [ "$quick" = 1 ] && args=(--benchmark_filter='WritePdf/10000/') ;;
  esac
  if ! "$exe" "${args[@]}" --benchmark_format=console --benchmark_out="$out/$p.json" --benchmark_out_format=json \
    >"$out/$p.txt" 2>&1; then
    echo "$p: 실패 ($out/$p.txt)" >&2
    tail -5 "$out/$p.txt" >&2
    failed+=("$p")
    continue
  fi
  python3 bench/figures.py "$p" "$out/$p.json" || failed+=("$p")
  # The road times its stages itself: its own lines follow.
  [ "$p" = road ] && grep -E '^(road|  )' "$out/$p.txt" || true
done
echo "== load at the end:$(uptime | sed 's/.*load average://')"
if [ ${#failed[@]} -gt 0 ]; then
  echo "== 실패한 벤치마크: ${failed[*]}" >&2
  exit 1
fi
