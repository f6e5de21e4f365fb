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
  libsoxr-dev sox gnuplot-nox
)
rest=(
  # the tests (without GoogleTest the native configure builds none) and the
  # benchmarks
  libgtest-dev libbenchmark-dev
  # /usr/bin/time: the end-to-end benchmark's wall time and peak memory
  time
  # the release is a zip, its guides HTML pages
  zip unzip cmark-gfm
  # the run report opened in a headless browser
  chromium chromium-driver python3-selenium
  # the Windows builds (win32 thread model: no libwinpthread) and the tools
  # that inspect what they build; dpkg-dev unpacks the source package of
  # libsoxr, which scripts/soxr-mingw.sh builds for them
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 icoutils dpkg-dev
  # reliability: memcheck, and clang with its libFuzzer and sanitizer runtimes
  valgrind clang libclang-rt-14-dev
  # end-to-end runs under Wine, of both builds, with a null-sink sound server;
  # the tests read the renders and recordings with libsndfile
  wine64 wine32:i386 pulseaudio pulseaudio-utils libsndfile1-dev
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

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
# 32-bit Windows programs (the .gau's bench) under Wine: the i386
# architecture for wine32, and qemu from backports where the kernel runs no
# 32-bit programs itself (scripts/i386-support.sh).
support=$(dirname "$(realpath "$0")")/i386-support.sh
qemu=0
if [ "$group" = all ]; then
  if "${as_root[@]}" bash -c '. "$1" && needsQemu' _ "$support"; then
    qemu=1
    bash -c '. "$1" && qemuIsRecentEnough' _ "$support" || missing+=("qemu-user-static/$(. /etc/os-release && echo "$VERSION_CODENAME")-backports")
  fi
fi

fail() {
  echo "install-deps ($group): $*" >&2
  exit 1
}
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps ($group): nothing missing"
else
  echo "install-deps ($group): installing ${missing[*]}"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if [ "$group" = all ]; then
    "${as_root[@]}" bash -c '. "$1" && ensureI386Architecture' _ "$support" >"$log" 2>&1 ||
      { cat "$log" >&2; fail "could not add the i386 architecture (dpkg --add-architecture i386)"; }
    if [ "$qemu" = 1 ]; then
      "${as_root[@]}" bash -c '. "$1" && ensureBackportsEntry' _ "$support" >"$log" 2>&1 ||
        { cat "$log" >&2; fail "could not derive a backports entry from this machine's Debian source entry"; }
    fi
  fi
  # wine32 brings the i386 libraries, whose amd64 twins must be upgraded to
  # the same versions: upgrades are allowed.
  if ! { "${as_root[@]}" apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
       } >"$log" 2>&1; then
    cat "$log" >&2
    fail "apt-get failed"
  fi
fi
# Made anew on every run, after the final qemu is installed: a registration
# does not survive a reboot, and an old one runs the binary it first opened.
if [ "$qemu" = 1 ]; then
  "${as_root[@]}" bash -c '. "$1" && registerQemuI386' _ "$support" ||
    fail "could not register qemu-i386-static for 32-bit programs in binfmt_misc"
fi
