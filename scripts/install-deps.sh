#!/usr/bin/env bash
# Installs what a job needs on Debian 12, by group:
#
#   install-deps.sh demo   the native build of the panel bench and the demo
#                          (scripts/demo.sh); no tests
#   install-deps.sh [all]  everything: the Windows builds, the tests, Wine,
#                          the reliability checks, the release, the benchmarks
#
# Safe to run again: it installs only what is missing, and says so in one
# line (or that nothing is missing; apt's own output is shown only when it
# fails). Runs apt-get as root (or through sudo).
set -euo pipefail

group=${1:-all}

# The native configure and build of module, platform, host and kob-bench; sox
# makes the demo's sounds and kob-bench --timeline draws with gnuplot.
demo=(
  cmake ninja-build g++ pkg-config
  libsoxr-dev libsndfile1-dev sox gnuplot-nox
)
rest=(
  # the tests (without GoogleTest the native configure builds none) and the
  # benchmarks
  libgtest-dev libbenchmark-dev
  # /usr/bin/time: the end-to-end benchmark's wall time and peak memory
  time
  # the release is a zip
  zip unzip
  # the Windows builds (win32 thread model: no libwinpthread) and the tools
  # that inspect what they build
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 icoutils
  # reliability: memcheck, and clang with its libFuzzer and sanitizer runtimes
  valgrind clang libclang-rt-14-dev
  # end-to-end runs of the x64 build under Wine, with a null-sink sound server
  wine64 pulseaudio pulseaudio-utils
)
case "$group" in
  demo) packages=("${demo[@]}") ;;
  all) packages=("${demo[@]}" "${rest[@]}") ;;
  *) echo "usage: install-deps.sh [demo|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps ($group): nothing missing"
  exit 0
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "install-deps ($group): installing ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${as_root[@]}" apt-get update -qq &&
       DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
     } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps ($group): apt-get failed" >&2
  exit 1
fi
