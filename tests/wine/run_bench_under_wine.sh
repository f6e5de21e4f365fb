#!/usr/bin/env bash
# Runs a scenario through a Windows build's kob-bench under Wine, in a state
# folder that scripts/wine-env.sh started. Exit 77 (skip) when Wine for the
# build's width is not installed or the build was not made here.
#
#   run_bench_under_wine.sh ENV_SCRIPT STATE BITS PRESET BENCH_EXE MODULE SCENARIO ROOT [OPTION...]
#
# BITS is 32 (the i686 build, under 32-bit Wine) or 64; OPTIONs go to kob-bench.
set -euo pipefail
envScript=$1 state=$2 bits=$3 preset=$4 bench=$5 module=$6 scenario=$7 root=$8
shift 8

if [ "$bits" = 32 ]; then
    bash "$envScript" available 32 || exit $?
else
    bash "$envScript" available || exit $?
fi
for file in "$bench" "$module"; do
    [ -f "$file" ] || {
        echo "$file is missing: cmake --preset $preset && cmake --build --preset $preset" >&2
        exit 77
    }
done
bash "$envScript" run "$state" "$bench" run "$scenario" --quiet --root "$root" --module "$module" "$@"
