#!/usr/bin/env bash
# The demo on the program folder demo/ (called by run.sh after the build):
#   scripts/demo.sh BUILD [--headless] [--modem] [client arguments]
# Starts vanserver on 127.0.0.1:7324 (FBTARN_DEMO_PORT overrides the port) with its data in
# demo/vanserver/, points the library's settings (demo/registry.ini) at it with the server's
# demo user, and seeds a deposit batch when none waits to be sent (always on the first run).
# With --modem the library dials instead: socat makes a serial line (a pseudo-terminal pair,
# demo/vanserver/modem-line and modem-host), vanserver plays the modem and the VAN host on one
# end, and COM1 stands for the other. Then either opens the client, or, with --headless or
# without a display, runs the road without windows: send, receive, and the states and result
# counts of the deposit batches. The server (and the line) it started are stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

BIN="$1/bin"
shift
HEADLESS=0
MODEM=0
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) HEADLESS=1; shift ;;
    --modem) MODEM=1; shift ;;
    *) break ;;
  esac
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  HEADLESS=1
fi

# Qt warns on every start when a login shell did not set this (root over ssh, containers).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -un)"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

DEMO="$PWD/demo"
PORT=${FBTARN_DEMO_PORT:-7324}
mkdir -p "$DEMO/vanserver"
export FBTARN_HOME="$DEMO"
export FBTARN_REGISTRY="$DEMO/registry.ini"
CLI="$BIN/fbtarn-cli"

# The server, until this script ends. When one already listens on the port (the demo started
# a moment ago in another terminal), that one serves this run too and is left running.
VAN=""
LINE_PID=""
stop_server() {
  for pid in "$VAN" "$LINE_PID"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
}
MODEM_ARGS=()
if [ "$MODEM" -eq 1 ]; then
  for tool in socat sz rz; do
    command -v "$tool" >/dev/null || { echo "모뎀 데모에는 $tool 이 필요합니다 (scripts/deps.sh 가 설치합니다)." >&2; exit 1; }
  done
  if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
    echo "포트 $PORT 에서 다른 EDI 서버가 실행 중입니다: 그 데모를 끝내거나 FBTARN_DEMO_PORT 로 다른 포트를 고르십시오." >&2
    exit 1
  fi
  # The serial line: socat keeps both ends open, so the library may open and close COM1 freely.
  HOST_END="$DEMO/vanserver/modem-host"
  LINE_END="$DEMO/vanserver/modem-line"
  rm -f "$HOST_END" "$LINE_END"
  socat -d -d "pty,raw,echo=0,link=$HOST_END" "pty,raw,echo=0,link=$LINE_END" 2> "$DEMO/vanserver/socat.log" &
  LINE_PID=$!
  trap stop_server EXIT
  for _ in $(seq 1 100); do
    [ -e "$HOST_END" ] && [ -e "$LINE_END" ] && break
    sleep 0.1
  done
  [ -e "$LINE_END" ] || { echo "socat 이 모뎀 회선을 만들지 못했습니다:" >&2; cat "$DEMO/vanserver/socat.log" >&2; exit 1; }
  MODEM_ARGS=(--modem "$HOST_END")
fi
if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
  # Quietly: a second start of the client while the first runs ends without a word.
  [ "$HEADLESS" -eq 1 ] && echo "EDI 서버: 이미 실행 중인 127.0.0.1:$PORT 의 서버를 사용합니다"
else
  OUT="$DEMO/vanserver/stdout.log"
  : > "$OUT"
  "$BIN/vanserver" --data "$DEMO/vanserver" --port "$PORT" "${MODEM_ARGS[@]}" > "$OUT" 2> "$DEMO/vanserver/stderr.log" &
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
  [ "$MODEM" -eq 1 ] && echo "모뎀: COM1 = $LINE_END (socat 회선, VAN 호스트는 vanserver)"
fi

if [ "$MODEM" -eq 1 ]; then
  "$CLI" demo connect --host 127.0.0.1 --port "$PORT" --modem "$LINE_END" > /dev/null
else
  "$CLI" demo connect --host 127.0.0.1 --port "$PORT" > /dev/null
fi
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
