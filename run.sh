#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the demo on the program folder demo/
# with its own registry file: vanserver on 127.0.0.1:7324, the library pointed at it, a deposit
# batch waiting to be sent, then the client.
#   ./run.sh              the client (without a display: as --headless)
#   ./run.sh --headless   the road without windows: send, receive, the batch states
#   ./run.sh --modem      the same road over a modem: the library dials vanserver's VAN host
#                         on a serial line that socat makes (combine with --headless)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh

BUILD=${FBTARN_BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFBTARN_TESTS=OFF -DFBTARN_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

exec ./scripts/demo.sh "$BUILD" "$@"
