#!/usr/bin/env bash
# The demo's report written by the native bench, then opened in headless
# Chromium (report_in_browser.py). Exit 77 (skip) when no browser is here.
#
#   run_report_test.sh BENCH SCENARIO ROOT OUT_DIR
set -euo pipefail
bench=$1 scenario=$2 root=$3 out=$4
mkdir -p "$out"
"$bench" run "$scenario" --root "$root" --quiet --report "$out/demo-report.html"
exec /usr/bin/python3 "$(dirname "$0")/report_in_browser.py" "$out/demo-report.html" "$out/demo-report.png"
