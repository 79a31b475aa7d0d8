#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; returns at once when all are present.
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config g++
  libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev zlib1g-dev rapidjson-dev libboost-dev libicu-dev uuid-dev libmount-dev
  libopenblas-serial-dev liblapacke-dev
  libasound2-dev libjack-jackd2-dev jackd2
  # benchmark-only reference (make bench), never needed by the build or the tests
  libfftw3-dev libtbb-dev libxml2-dev
  # fuzzing and thread checking (make fuzz, make test-tsan): clang, its sanitizer runtimes, symbolizer
  clang-14 libclang-rt-14-dev llvm-14
  libebur128-dev # benchmark-only reference of the loudness meters (make bench)
  # test-only outside references
  libmpfr-dev python3 python3-numpy python3-scipy
  ffmpeg # test-only: its ebur128 filter cross-checks the loudness meters (tests skip without it)
  # quality-2 resampling library loaded at run time; its headers and libsamplerate for tests and benchmarks
  libsoxr0 libsoxr-dev libsamplerate0-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
