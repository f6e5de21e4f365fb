#!/usr/bin/env bash
# The README's "Try it" block, run exactly as written from the top of the
# repository: every expectation must hold and the report must be written.
#
#   readme_try_it.sh REPOSITORY
set -euo pipefail
repository=$1
block=$(awk '/^## Try it/ {inside = 1} inside && /^```sh$/ {code = 1; next} code && /^```$/ {exit} code {print}' \
  "$repository/README.md")
[ -n "$block" ] || { echo "no sh block under \"## Try it\" in the README" >&2; exit 1; }
rm -rf "$repository/build/try"
output=$(cd "$repository" && bash -euo pipefail -c "$block" 2>&1) || { echo "$output"; echo "the block failed" >&2; exit 1; }
echo "$output"
grep -q "expectations, all held" <<<"$output" || { echo "not every expectation held" >&2; exit 1; }
grep -q "no problems found" <<<"$output" || { echo "check found problems in my.ini" >&2; exit 1; }
[ -s "$repository/build/try/my.html" ] || { echo "no report written" >&2; exit 1; }
