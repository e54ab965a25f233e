#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the client on the demo program folder
# demo/ with its own registry file.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh

BUILD=${FBTARN_BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFBTARN_TESTS=OFF -DFBTARN_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

DEMO="$PWD/demo"
mkdir -p "$DEMO"
export FBTARN_HOME="$DEMO"
export FBTARN_REGISTRY="$DEMO/registry.ini"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "화면(DISPLAY)이 없습니다. 가상 화면에서 실행하려면: xvfb-run -a ./run.sh"
  exit 1
fi
exec "$BUILD/bin/FbTarn" "$@"
