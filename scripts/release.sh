#!/usr/bin/env bash
# The release package, from a clean clone: installs what is missing, builds
# the windows-i686 preset (and, natively, the example panel's sounds) and
# makes build/release/kob_vorlo3-VERSION.zip with the .gau, the panel bench
# for Windows (kob-bench.exe with its GLOBAL.DLL), a sample INI, the example
# panel, the designer's and the bench's guides as HTML, a README.txt and
# SHA256SUMS (the checksums of the other files). Then unpacks the zip,
# verifies it, and runs the shipped kob-bench.exe under 32-bit Wine on the
# shipped example: check clean, run holding every expectation in real time
# and offline, and the offline render not silent.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all
bash scripts/soxr-mingw.sh
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686
# The example panel's files and sounds, as they lie in a simulator's folder.
cmake --preset native >/dev/null
cmake --build --preset native --target kob_example_panel

version=$(sed -n 's/^project(kob_vorlo3 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
name=kob_vorlo3-$version
out=build/release
stage=$out/$name
rm -rf "$stage" "$out/$name.zip" "$out/check"
mkdir -p "$stage"

cp build/windows-i686/src/kob_vorlo3.gau "$stage/"
cp build/windows-i686/bench/kob-bench.exe build/windows-i686/bench/GLOBAL.DLL "$stage/"
cp examples/sample/kob_vorlo.ini "$stage/kob_vorlo.ini"
cp -r build/native/examples/panel/example "$stage/example"
bash scripts/guide-html.sh "$stage"
# Windows line ends for the text a designer opens in Notepad.
sed 's/$/\r/' >"$stage/README.txt" <<TEXT
kob_vorlo3 $version: a sound gauge for your aircraft's panel

kob_vorlo3.gau       the gauge module: copy it into the simulator's Gauges folder
kob_vorlo.ini        a sample configuration, commented: copy and edit it
kob-bench.exe        the panel bench: checks an INI file and its WAV files, and
GLOBAL.DLL           plays a panel's sounds without the simulator (keep the
                     two together, beside kob_vorlo3.gau); see the guide
designer-guide.html  the designer's guide: installing, panel.cfg, the INI keys,
                     the control values, XML snippets, the debugger gauge and
                     what to do when a sound stays silent (open it in a browser)
bench.html           the panel bench's guide: scenarios, check, render, timeline
images\              the pictures the guides show
example\             an example aircraft laid out as in the simulator's folder:
                     Gauges\kob_example\sound_buttons.xml (a button per
                     sound), SimObjects\Airplanes\Example\panel\panel.cfg (the
                     lines that load the gauges), example_sounds.ini, its
                     sounds, and example.scn, which presses the buttons on the
                     bench:
                       cd example
                       ..\kob-bench.exe check SimObjects\Airplanes\Example\panel\example_sounds.ini --root .
                       ..\kob-bench.exe run example.scn
                     and, to hear it as a file and see it drawn:
                       ..\kob-bench.exe run example.scn --render example.wav --timeline example.svg
SHA256SUMS           checksums of these files

To check that the download is whole, compare each file's checksum with its
line in SHA256SUMS. On Windows, in a command prompt in this folder:
    certutil -hashfile kob_vorlo3.gau SHA256
(and the same for the other files). On Linux: sha256sum -c SHA256SUMS
TEXT
(cd "$stage" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
# -X: no extra file attributes, so the zip holds only what is listed.
(cd "$out" && zip -q -X -r "$name.zip" "$name")

# The zip as a designer gets it: exactly these files, checksums that hold.
mkdir -p "$out/check"
(cd "$out/check" && unzip -q "../$name.zip")
expected=$(printf '%s\n' GLOBAL.DLL README.txt SHA256SUMS designer-guide.html bench.html images/demo-timeline.png \
  kob-bench.exe kob_vorlo.ini kob_vorlo3.gau \
  example/example.scn example/Gauges/kob_example/sound_buttons.xml \
  example/SimObjects/Airplanes/Example/panel/panel.cfg example/SimObjects/Airplanes/Example/panel/example_sounds.ini \
  example/SimObjects/Airplanes/Example/sound/{click,engine,gear,starter,warning}.wav)
found=$(cd "$out/check/$name" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if [ "$found" != "$(echo "$expected" | LC_ALL=C sort)" ]; then
  echo "release.sh: the zip holds: $found" >&2
  exit 1
fi
(cd "$out/check/$name" && sha256sum --quiet -c SHA256SUMS)

# The shipped bench on the shipped example, as a designer runs it, under
# 32-bit Wine: it loads the .gau beside it.
bash scripts/wine-env.sh available 32 || { echo "release.sh: 32-bit Wine is needed to check the release" >&2; exit 1; }
repo=$PWD
state=$repo/$out/wine
example=$out/check/$name/example
bench=$repo/$out/check/$name/kob-bench.exe
bash scripts/wine-env.sh start "$state" >/dev/null
checked=0
(cd "$example" && bash "$repo/scripts/wine-env.sh" run "$state" "$bench" check \
   'SimObjects\Airplanes\Example\panel\example_sounds.ini' --root . \
   --parameter '.\SimObjects\Airplanes\Example\panel\example_sounds.ini') >"$out/check.txt" 2>&1 || checked=$?
ran=0
(cd "$example" && bash "$repo/scripts/wine-env.sh" run "$state" "$bench" run example.scn --quiet) \
  >"$out/run.txt" 2>&1 || ran=$?
rendered=0
(cd "$example" && bash "$repo/scripts/wine-env.sh" run "$state" "$bench" run example.scn --quiet \
   --render render.wav --timeline timeline.svg) >"$out/render.txt" 2>&1 || rendered=$?
bash scripts/wine-env.sh stop "$state" >/dev/null
if [ "$checked" != 0 ] || ! grep -q "no problems found" "$out/check.txt"; then
  echo "release.sh: the shipped kob-bench.exe check on the example says (exit $checked):" >&2
  cat "$out/check.txt" >&2
  exit 1
fi
if [ "$ran" != 0 ] || ! grep -q "expectations, all held" "$out/run.txt"; then
  echo "release.sh: the shipped kob-bench.exe run of example.scn says (exit $ran):" >&2
  cat "$out/run.txt" >&2
  exit 1
fi
# Offline, with the bench's own mixer: the same expectations, and sound.
peak=$(sox "$example/render.wav" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}' || true)
if [ "$rendered" != 0 ] || ! grep -q "expectations, all held" "$out/render.txt" || [ ! -s "$example/timeline.svg" ] ||
   ! awk -v p="${peak:-0}" 'BEGIN {exit !(p > 0.01)}'; then
  echo "release.sh: the shipped kob-bench.exe run of example.scn offline says (exit $rendered, peak ${peak:-none}):" >&2
  cat "$out/render.txt" >&2
  exit 1
fi
echo "the shipped kob-bench.exe under 32-bit Wine: $(tr -d '\r' <"$out/check.txt" | tail -1)"
echo "  and example.scn: $(tr -d '\r' <"$out/run.txt" | tail -1)"
echo "  and offline: $(tr -d '\r' <"$out/render.txt" | tail -1), render peak $peak"
rm -rf "$out/check" "$out/check.txt" "$out/run.txt" "$out/render.txt"
echo "written: $out/$name.zip"
