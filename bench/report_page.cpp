/*
 * Holds the report page's stylesheet and script as raw string literals that the page embeds
 * inline. The style colours expectation rows by their state class (Failed, Held, NotChecked) and
 * outlines the row marked current. The script adds a playhead line to the timeline SVG and keeps
 * it at the audio's current time. Clicks on the picture or on an expectation row seek the audio,
 * and the select hides trace rows of other slots.
 */
#include "report_page.h"

namespace kob::bench {

// The trace table is made a block with a bounded height, so a long trace scrolls inside its own
// box instead of lengthening the page.
const char* const reportStyle = R"css(
body { font-family: sans-serif; margin: 1.5em auto; max-width: 1260px; color: #222; }
h1 { font-size: 1.4em; margin-bottom: 0.2em; }
h2 { font-size: 1.1em; margin-top: 1.6em; border-bottom: 1px solid #ddd; }
.result { font-weight: bold; }
.result.held { color: #238b45; }
.result.failed { color: #cb181d; }
#timeline svg { max-width: 100%; height: auto; cursor: pointer; }
audio { width: 100%; }
table { border-collapse: collapse; font-size: 0.9em; }
th, td { text-align: left; padding: 0.2em 0.7em; border-bottom: 1px solid #eee; vertical-align: top; }
th { background: #f4f4f4; }
td.number { text-align: right; }
#expectations tr[data-time] { cursor: pointer; }
#expectations tr[data-time]:hover { background: #f0f6ff; }
tr.Failed td.state { color: #cb181d; font-weight: bold; }
tr.Held td.state { color: #238b45; }
tr.NotChecked td.state { color: #888; }
tr.current { outline: 2px solid #2b8cbe; }
td.why { color: #cb181d; }
code { font-size: 0.95em; }
.warning { color: #a63603; }
#trace-table { display: block; max-height: 28em; overflow-y: auto; }
)css";

// Seconds map to SVG x as left + t / end * plotWidth, and a click maps back as (x - left) /
// plotWidth * end; with left 100, plotWidth 1000 and end 20, t = 5 sits at x = 350. The click goes
// through the inverse screen CTM, so it lands right even when CSS scales the SVG. Times are
// clamped to 0..end, so a click left of the plot seeks to 0. follow re-queues itself only while
// playing. An empty filter value shows every trace row.
const char* const reportScript = R"js(
(function () {
  const audio = document.getElementById('mix');
  const svg = document.querySelector('#timeline svg');
  const left = Number(svg.dataset.left), plotWidth = Number(svg.dataset.plotWidth);
  const end = Number(svg.dataset.end), top = Number(svg.dataset.top), bottom = Number(svg.dataset.bottom);
  const playhead = document.createElementNS('http://www.w3.org/2000/svg', 'line');
  playhead.setAttribute('id', 'playhead');
  playhead.setAttribute('y1', top);
  playhead.setAttribute('y2', bottom);
  playhead.setAttribute('stroke', '#cb181d');
  playhead.setAttribute('stroke-width', '2');
  svg.appendChild(playhead);

  function place() {
    const t = Math.min(Math.max(audio.currentTime, 0), end);
    const x = left + t / end * plotWidth;
    playhead.setAttribute('x1', x);
    playhead.setAttribute('x2', x);
  }
  function seek(seconds) {
    audio.currentTime = Math.min(Math.max(seconds, 0), end);
    place();
  }
  function follow() {
    place();
    if (!audio.paused) requestAnimationFrame(follow);
  }
  audio.addEventListener('timeupdate', place);
  audio.addEventListener('seeked', place);
  audio.addEventListener('play', follow);
  place();

  svg.addEventListener('click', function (event) {
    const point = svg.createSVGPoint();
    point.x = event.clientX;
    point.y = event.clientY;
    const inside = point.matrixTransform(svg.getScreenCTM().inverse());
    seek((inside.x - left) / plotWidth * end);
  });

  document.querySelectorAll('#expectations tr[data-time]').forEach(function (row) {
    row.addEventListener('click', function () {
      document.querySelectorAll('#expectations tr.current').forEach(function (r) { r.classList.remove('current'); });
      row.classList.add('current');
      seek(Number(row.dataset.time));
    });
  });

  const filter = document.getElementById('trace-filter');
  filter.addEventListener('change', function () {
    document.querySelectorAll('#trace tr[data-slot]').forEach(function (row) {
      row.hidden = filter.value !== '' && row.dataset.slot !== filter.value;
    });
  });
})();
)js";

}  // namespace kob::bench
