#!/usr/bin/env bash
# The demo on the program folder demo/ (called by run.sh after the build):
#   scripts/demo.sh BUILD [--headless] [client arguments]
# Starts vanserver on 127.0.0.1:7324 with its data in demo/vanserver/, points the library's
# settings (demo/registry.ini) at it with the server's demo user, and seeds a deposit batch
# when none waits to be sent (always on the first run). Then either opens the client, or, with
# --headless or without a display, runs the road without windows: send, receive, and the
# states and result counts of the deposit batches. The server it started is stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

BIN="$1/bin"
shift
HEADLESS=0
if [ "${1:-}" = "--headless" ]; then
  HEADLESS=1
  shift
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  HEADLESS=1
fi

# Qt warns on every start when a login shell did not set this (root over ssh, containers).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -un)"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

# Another folder and port for a second demo beside the usual one (a developer's trial, say).
DEMO="${FBTARN_DEMO_DIR:-$PWD/demo}"
PORT="${FBTARN_DEMO_PORT:-7324}"
mkdir -p "$DEMO/vanserver"
DEMO="$(cd "$DEMO" && pwd)"
export FBTARN_HOME="$DEMO"
export FBTARN_REGISTRY="$DEMO/registry.ini"
CLI="$BIN/fbtarn-cli"

# The server, until this script ends. When one already listens on the port (the demo started
# a moment ago in another terminal), that one serves this run too and is left running.
VAN=""
stop_server() {
  if [ -n "$VAN" ] && kill -0 "$VAN" 2>/dev/null; then
    kill "$VAN" 2>/dev/null || true
    wait "$VAN" 2>/dev/null || true
  fi
}
if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
  # Quietly: a second start of the client while the first runs ends without a word.
  [ "$HEADLESS" -eq 1 ] && echo "EDI 서버: 이미 실행 중인 127.0.0.1:$PORT 의 서버를 사용합니다"
else
  OUT="$DEMO/vanserver/stdout.log"
  : > "$OUT"
  "$BIN/vanserver" --data "$DEMO/vanserver" --port "$PORT" > "$OUT" 2> "$DEMO/vanserver/stderr.log" &
  VAN=$!
  trap stop_server EXIT
  # It says on its first line when it listens.
  for _ in $(seq 1 100); do
    grep -q 'listening on' "$OUT" && break
    if ! kill -0 "$VAN" 2>/dev/null; then
      echo "vanserver 를 시작할 수 없습니다 (포트 $PORT 이 사용 중인지 확인하십시오):" >&2
      cat "$DEMO/vanserver/stderr.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  grep -q 'listening on' "$OUT" || { echo "vanserver 가 응답하지 않습니다." >&2; exit 1; }
  echo "EDI 서버: vanserver 127.0.0.1:$PORT (자료 $DEMO/vanserver, 은행 설정 bank.txt)"
fi

"$CLI" demo connect --host 127.0.0.1 --port "$PORT" > /dev/null
waiting=$("$CLI" demo status | awk -F'\t' '$4 == 1' | wc -l)
if [ ! -f "$DEMO/.demo-seeded" ] || [ "$waiting" -eq 0 ]; then
  "$CLI" demo seed | awk -F'\t' '{ printf "데모 자료: 대량입금 배치 %s (%s, 이체일자 %s, %s건, %s원) 송신대기\n", $1, $2, $4, $5, $6 }'
  touch "$DEMO/.demo-seeded"
fi

if [ "$HEADLESS" -eq 0 ]; then
  "$BIN/FbTarn" "$@"
  exit $?
fi

echo "== 송신 =="
# The same-date warning of an earlier demo batch is answered Yes.
"$CLI" --yes send
echo "== 수신 =="
"$CLI" receive
echo "== 대량입금 배치 =="
"$CLI" demo status | awk -F'\t' '{
  printf "배치 %s | 기관 %s | 이체일자 %s | 상태 %s %s | %s건 %s원 | 이체 %s건, 불능 %s건 | 결과코드 %s\n",
         $1, $2, $3, $4, $5, $6, $7, $8, $9, ($10 == "" ? "-" : $10) }'
