#!/usr/bin/env bash
# The test command: installs what is missing, builds every preset the tests
# need, runs the whole suite and makes the release package. What each pass
# runs, and what it leaves to another: docs/reliability.md. No pass may skip
# a test: everything a test needs is installed and built here first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all
# The resampler of the Windows bench's mixer, made for each MinGW toolchain.
bash scripts/soxr-mingw.sh
# The Windows builds first: the native tests inspect the files they make and
# run them under Wine.
for preset in windows-i686 windows-x64; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done
cmake --preset native
cmake --build --preset native
bash scripts/ctest-no-skips.sh native
# Reliability (docs/reliability.md): the native code's tests again under ASan
# and UBSan (the asan test preset leaves out the Windows builds' tests and
# the inspection, which run nothing instrumented), memcheck on the module and
# platform tests, and a short run of each fuzzer.
cmake --preset asan
cmake --build --preset asan
bash scripts/ctest-no-skips.sh asan
bash scripts/valgrind.sh
bash scripts/fuzz.sh
# The release zip from the .gau just built, unpacked and verified.
bash scripts/release.sh
