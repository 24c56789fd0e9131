#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the lesson need,
# but only those that are missing. Called by ./run and ./test.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake make pkg-config
  # Qt 6: widgets, painting, multimedia (with its ffmpeg back end)
  qt6-base-dev qt6-multimedia-dev libqt6multimedia6
  # libraries
  nlohmann-json3-dev libsndfile1-dev libssl-dev
  # the HTTP client
  libcurl4-openssl-dev ca-certificates
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev openssl
  # the check that the committed editor content is what tools/editor/ writes
  python3
  # the example video is made at build time from ffmpeg's test sources; the driver's
  # video stream reads the file's length with libavformat
  ffmpeg libavformat-dev
  # the narrations and the example video's voice are spoken at build time
  espeak-ng
  # text rendering: the only font the lesson draws with
  fonts-dejavu-core fontconfig
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
