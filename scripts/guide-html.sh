#!/usr/bin/env bash
# The designer's guide and the bench's guide as HTML pages, for the release:
#
#   guide-html.sh OUT_FOLDER
#
# writes designer-guide.html, bench.html and images/ (the pictures they show)
# into OUT_FOLDER. Links between the two lead to the HTML pages; links to
# documents that are not shipped keep their text and lose the link.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
mkdir -p "$out/images"

page() {
  local name=$1 title=$2
  {
    printf '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n' "$title"
    cat <<'STYLE'
<style>
body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; line-height: 1.45; color: #202020; }
code, pre { font-family: Consolas, monospace; background: #f2f2f2; }
pre { padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #c8c8c8; padding: 0.3em 0.6em; vertical-align: top; text-align: left; }
th { background: #eaeaea; }
img { max-width: 100%; }
</style>
</head>
<body>
STYLE
    cmark-gfm --extension table --extension autolink --unsafe --to html "docs/$name.md" |
      sed -E -e 's#href="(designer-guide|bench)\.md(\#[^"]*)?"#href="\1.html\2"#g' \
             -e 's#<a href="[^"#:]*\.md(\#[^"]*)?">([^<]*)</a>#\2#g'
    printf '</body>\n</html>\n'
  } >"$out/$name.html"
}

page designer-guide "kob_vorlo3: designer's guide"
page bench "kob_vorlo3: the panel bench"
cp docs/images/demo-timeline.png "$out/images/"
