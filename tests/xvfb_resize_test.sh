#!/bin/sh
# The real window under a virtual X display, resized as a player would to
# 1200 x 500: the picture keeps its 4:3 shape between black bars (a screenshot
# of the window shows them), and the pointer is mapped through the same
# letterbox: the title's start button and the main menu's back button answer
# where they are shown, and a click on a bar, where a stretched picture would
# have the village, does nothing.
#   xvfb_resize_test.sh GAME_EXECUTABLE WORK_DIR
# Exits 77 (skipped) when xvfb-run or xdotool is not installed.
game=$1
dir=$2
for tool in xvfb-run xdotool; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
mkdir -p "$dir"
rm -f "$dir/trace.txt" "$dir/shot.png" "$dir/result"
cat >"$dir/session.sh" <<'SESSION'
game=$1
dir=$2
# The trace, a line at a time, is how this script follows the game.
stdbuf -oL "$game" --frames 100000 --trace - --screenshot "240:$dir/shot.png" >"$dir/trace.txt" &
pid=$!
fail() {
  echo "FAIL: $*" >"$dir/result"
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 1
}
# Waits (at most 60 s) until the trace has N lines matching PATTERN.
await() {
  i=0
  while [ "$(grep -c -E "$2" "$dir/trace.txt")" -lt "$1" ]; do
    i=$((i + 1))
    [ $i -gt 600 ] && fail "no $1 trace lines '$2' in 60 s"
    kill -0 "$pid" 2>/dev/null || fail "the game ended early"
    sleep 0.1
  done
}
window=$(xdotool search --sync --name '^Taenia solium$' | head -n 1)
[ -n "$window" ] || fail "no game window"
xdotool windowsize --sync "$window" 1200 500 || fail "cannot resize the window"
await 1 '^[0-9]+ room r1_title$'
# 1200 x 500 shows the 1024 x 768 picture at 0.651 scale, 267 pixels in from
# the left: the start button's game point (500, 360) is shown at (592, 234).
xdotool mousemove --window "$window" --sync 592 234 click 1
await 1 '^[0-9]+ room r2_main_menu$'
# On the left bar, where a stretched picture would show the village.
xdotool mousemove --window "$window" --sync 250 350 click 1
# The back button's game point (100, 730) is shown at (332, 475).
xdotool mousemove --window "$window" --sync 332 475 click 1
await 2 '^[0-9]+ room r1_title$'
i=0
while [ ! -s "$dir/shot.png" ]; do
  i=$((i + 1))
  [ $i -gt 600 ] && fail "no screenshot in 60 s"
  sleep 0.1
done
# The window closed by the system: the game ends normally.
kill -TERM "$pid"
wait "$pid"
echo "exit $?" >"$dir/result"
SESSION
# Leaks are not checked here (see xvfb_window_test.sh); stdbuf preloads its
# library ahead of a sanitizer build's runtime.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:verify_asan_link_order=0" \
  SDL_AUDIODRIVER=dummy timeout 200 \
  xvfb-run -a -s "-screen 0 1280x1024x24" sh "$dir/session.sh" "$game" "$dir"
cat "$dir/trace.txt" 2>/dev/null
result=$(cat "$dir/result" 2>/dev/null)
if [ "$result" != "exit 0" ]; then
  echo "FAIL: ${result:-the session did not finish}"
  exit 1
fi
rooms=$(grep -E '^[0-9]+ room ' "$dir/trace.txt" | cut -d' ' -f3 | tr '\n' ' ')
if [ "$rooms" != "r1_title r2_main_menu r1_title " ]; then
  echo "FAIL: rooms visited: '$rooms', expected 'r1_title r2_main_menu r1_title'"
  exit 1
fi
# The screenshot is the whole window: 1200 x 500 (the PNG header's size).
size=$(od -A n -t u1 -j 16 -N 8 "$dir/shot.png" | tr -s ' ' | sed 's/^ //')
if [ "$size" != "0 0 4 176 0 0 1 244" ]; then
  echo "FAIL: the screenshot's size bytes are '$size', expected 1200 x 500"
  exit 1
fi
echo "PASS"
