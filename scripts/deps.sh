#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need. Idempotent: only what is
# missing is installed, so a second run costs a dpkg query and nothing else.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev openssl zlib1g-dev
  libzip-dev zipcmp zipmerge ziptool unzip
  libxlsxwriter-dev libfreexl-dev
  # the program that opens the exported workbooks; the tests also let it make a workbook to read
  libreoffice-calc
  fonts-nanum xvfb xauth
  # the report tests read the written PDF files back (pdftotext, pdffonts)
  poppler-utils
  lrzsz socat
  # the PPP dial-up: pppd and chat
  ppp
  clang libclang-rt-14-dev
  sqlite3 libsqlite3-dev procps
  # profiling the benchmarks (perf record, perf report)
  linux-perf
  qt6-translations-l10n
  xdg-utils dillo   # xdg-open for "open with its program", a light browser for the bank's pages
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "설치할 패키지: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
