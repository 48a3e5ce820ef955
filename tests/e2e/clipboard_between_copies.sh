#!/usr/bin/env bash
# Two running copies of Tracely under one Xvfb of the test's own, driven with the keyboard
# as a person would: the first reads a file of three columns and copies two of them (X and
# the plotted column; the third lies within the second's range and is not plotted), the
# second pastes them. The second must then show the first one's picture pel for pel.
#   clipboard_between_copies.sh TRACELY
set -euo pipefail
tracely=$(realpath "$1")
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local screen=${TMPDIR:-/tmp}/clipboard_between_copies.png
  import -window root "$screen" 2>/dev/null && echo "the screen then: $screen" >&2
  for log in "$work"/*.log; do echo "--- $log" >&2 && cat "$log" >&2; done
  exit 1
}

# Runs a check until it holds, within limit seconds.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < end)) || fail "timed out after ${limit}s: $*"
    sleep 0.05
  done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$work/display"
export DISPLAY=":$(tr -d '\n' <"$work/display")" QT_QPA_PLATFORM=xcb

mkdir "$work/first" "$work/second"
LC_ALL=C awk 'BEGIN { for (i = 0; i < 200; i++) { x = i * 0.05
  printf "%.2f\t%.6f\t%.6f\n", x, sin(x), 0.5 * cos(x) } }' >"$work/first/DUDOZE.DAT"

# Starts a copy in its own directory: Read takes DUDOZE.DAT from there.
start() {
  (cd "$work/$1" && exec "$tracely") >"$work/$1.log" 2>&1 &
  pids+=($!)
}
frame_shown() {  # pid: its frame, once UM_READY has given it its size
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Tracely$' 2>/dev/null); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 400x400' && echo "$w" && return 0
  done
  return 1
}
visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
pull_down_open() { (($(visible_windows "$1") > 1)); }
pull_down_closed() { (($(visible_windows "$1") == 1)); }

# A menu command by its mnemonics: Alt and the pull-down's letter, then the item's.
menu() {
  local pid=$1 frame=$2
  xdotool windowfocus --sync "$frame"
  xdotool key "alt+$3"
  wait_for 10 pull_down_open "$pid"
  xdotool key "$4"
  wait_for 10 pull_down_closed "$pid"
}

shot() { import -window "$1" "$work/$2.png"; }
shows_a_trace() {  # a pure blue pel: column 1's colour
  shot "$1" trace
  [[ $(convert "$work/trace.png" -format %c histogram:info:-) == *"#0000FF"* ]]
}
# The two scales' end labels overlap in the client's lower-left corner, and which of them
# is drawn last differs from one run to the next: that corner is left out.
same_picture() {
  local shot
  for shot in one two; do
    import -window "$1" "$work/$shot.png"
    convert "$work/$shot.png" -fill black -draw 'rectangle 0,350 60,383' "$work/$shot.png"
    shift
  done
  [ "$(compare -metric AE "$work/one.png" "$work/two.png" null: 2>&1)" = 0 ]
}

start first
first=${pids[-1]}
start second
second=${pids[-1]}
wait_for 20 frame_shown "$first" >/dev/null
wait_for 20 frame_shown "$second" >/dev/null
first_frame=$(frame_shown "$first")
second_frame=$(frame_shown "$second")
# Without a window manager both frames lie at the lower-left corner: set them side by side.
xdotool windowmove --sync "$second_frame" 520 368

menu "$first" "$first_frame" f r  # Files > Read
wait_for 20 shows_a_trace "$first_frame"
menu "$first" "$first_frame" s c  # Services > Copy
same_picture "$first_frame" "$second_frame" && fail "the second copy shows the picture already"
menu "$second" "$second_frame" s p  # Services > Paste
wait_for 20 same_picture "$first_frame" "$second_frame"
echo "PASS: the second copy pasted the first one's columns and shows its picture"
