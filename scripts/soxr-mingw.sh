#!/usr/bin/env bash
# libsoxr for the Windows builds, made from Debian's own source package with
# the MinGW compilers: a static library and its header per width, in
#
#   build/third_party/soxr-i686/     (and soxr-x86_64/)
#
# which the Windows presets find (KOB_SOXR_ROOT). Safe to run again: a
# library already made is kept. Needs root once, to add a deb-src entry made
# from the machine's own Debian entry (its address and key) when none exists.
set -euo pipefail
cd "$(dirname "$0")/.."
third=build/third_party
mkdir -p "$third"

source scripts/debian-entry.sh

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# A deb-src entry for the release's own suite, derived from the machine's.
ensureSourceEntry() {
  local entry
  if grep -rqsE "^(Types:.*deb-src|deb-src )" /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  entry=$(derivedDebianEntry deb-src "$(. /etc/os-release && echo "$VERSION_CODENAME")") ||
    { echo "soxr-mingw.sh: no Debian entry to derive a deb-src entry from" >&2; exit 1; }
  echo "$entry" | "${as_root[@]}" tee /etc/apt/sources.list.d/kob-deb-src.sources >/dev/null
  "${as_root[@]}" apt-get update -q >/dev/null
}

made() { [ -f "$third/soxr-$1/lib/libsoxr.a" ] && [ -f "$third/soxr-$1/include/soxr.h" ]; }
if made i686 && made x86_64; then exit 0; fi

source=$(ls -d "$third"/libsoxr-*/ 2>/dev/null | head -1 || true)
if [ -z "$source" ]; then
  ensureSourceEntry
  (cd "$third" && apt-get source -q libsoxr >/dev/null)
  source=$(ls -d "$third"/libsoxr-*/ | head -1)
fi

for arch in i686 x86_64; do
  made "$arch" && continue
  # As the bench's mixer on i686: SSE arithmetic, as on x86-64, so that both
  # resample alike.
  flags=""
  [ "$arch" != i686 ] || flags="-msse2 -mfpmath=sse"
  cmake -S "$source" -B "$third/soxr-build-$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$arch-w64-mingw32-gcc-win32" -DCMAKE_C_FLAGS="$flags" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PWD/$third/soxr-$arch" >/dev/null
  cmake --build "$third/soxr-build-$arch"
  cmake --install "$third/soxr-build-$arch" >/dev/null
done
echo "soxr-mingw.sh: libsoxr in $third/soxr-i686 and $third/soxr-x86_64"
