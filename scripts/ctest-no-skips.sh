#!/usr/bin/env bash
# Runs a test preset and fails when any test was skipped or did not run, so
# that a run cannot pass by skipping: scripts/test.sh has built and installed
# everything the tests need, so a skip there means something is missing.
# Lists each such test with its reason. The JUnit report stays in
# build/test-results/PRESET.xml.
#
#   ctest-no-skips.sh PRESET [CTEST ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: ctest-no-skips.sh PRESET [CTEST ARGUMENTS...]" >&2; exit 2; }
preset=$1
shift

mkdir -p build/test-results
report=$PWD/build/test-results/$preset.xml
rm -f "$report"
status=0
ctest --preset "$preset" --output-junit "$report" "$@" || status=$?
if [ ! -s "$report" ]; then
    echo "ctest-no-skips: ctest wrote no report ($report)" >&2
    [ "$status" -ne 0 ] || status=1
    exit "$status"
fi

# Every test case whose status is neither run nor fail, with its reason: the
# line after GoogleTest's "file:line: Skipped", else the last line of its
# output (a script's message before exit 77), else what CTest says.
notRun=$(awk '
    function unescape(s) {
        gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "'"'"'", s)
        gsub(/&amp;/, "\\&", s)
        return s
    }
    function attribute(line, key) {
        if (!match(line, key "=\"[^\"]*\"")) return ""
        return unescape(substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3))
    }
    function text(line) {
        if (afterSkipped && reason == "") reason = line
        afterSkipped = line ~ /: Skipped$/
        if (line != "") last = line
    }
    /<testcase / {
        name = attribute($0, "name"); sub(/  #.*/, "", name)
        status = attribute($0, "status")
        reason = ""; last = ""; said = ""; afterSkipped = 0; inOutput = 0
        next
    }
    /<skipped message=/ { said = attribute($0, "message") }
    /<system-out>/ { sub(/.*<system-out>/, ""); inOutput = 1 }
    inOutput {
        if (index($0, "</system-out>")) { sub(/<\/system-out>.*/, ""); inOutput = 0 }
        text(unescape($0))
        next
    }
    /<\/testcase>/ {
        if (status != "run" && status != "fail")
            print "  " name ": " (reason != "" ? reason : last != "" ? last : said)
    }
' "$report")
if [ -n "$notRun" ]; then
    echo >&2
    echo "ctest-no-skips: $(grep -c . <<<"$notRun") tests of the $preset preset were skipped or did not run;" \
         "this run allows none:" >&2
    echo "$notRun" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
