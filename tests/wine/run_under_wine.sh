#!/usr/bin/env bash
# Runs a program of a Windows build under Wine, in a state folder that
# scripts/wine-env.sh started. Exit 77 (skip) when Wine for the build's width
# is not installed or the build was not made here.
#
#   run_under_wine.sh ENV_SCRIPT STATE BITS PRESET PROGRAM MODULE [ARG...]
#
# BITS is 32 (the i686 build, under 32-bit Wine) or 64. PROGRAM runs with the
# ARGs, which name MODULE wherever the program wants it.
set -euo pipefail
envScript=$1 state=$2 bits=$3 preset=$4 program=$5 module=$6
shift 6

if [ "$bits" = 32 ]; then
    bash "$envScript" available 32 || exit $?
else
    bash "$envScript" available || exit $?
fi
for file in "$program" "$module"; do
    [ -f "$file" ] || {
        echo "$file is missing: cmake --preset $preset && cmake --build --preset $preset" >&2
        exit 77
    }
done
bash "$envScript" run "$state" "$program" "$@"
