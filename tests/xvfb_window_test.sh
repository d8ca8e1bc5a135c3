#!/bin/sh
# The real window build under a virtual X display: the start button leads to
# the main menu, its back button to the title again, and the game ends
# normally after its frames.
#   xvfb_window_test.sh GAME_EXECUTABLE WORK_DIR
# Exits 77 (skipped) when xvfb-run is not installed.
game=$1
dir=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
mkdir -p "$dir"
cat >"$dir/input.txt" <<'INPUT'
30 click 500 360   # the title's start button
90 click 100 730   # the main menu's back button
INPUT
rm -f "$dir/trace.txt"
# A fatal error would open a message box and wait: the timeout ends that.
# In a sanitizer build, leaks are not checked here: the X11 and D-Bus
# libraries that SDL opens and closes at run time leak at exit, out of reach
# of suppressions once unloaded (the headless tests check the game's own).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$game" --frames 180 --input "$dir/input.txt" --trace "$dir/trace.txt"
code=$?
cat "$dir/trace.txt" 2>/dev/null
if [ "$code" -ne 0 ]; then
  echo "FAIL: the game exited with $code"
  exit 1
fi
rooms=$(grep -E '^[0-9]+ room ' "$dir/trace.txt" | cut -d' ' -f3 | tr '\n' ' ')
if [ "$rooms" != "r1_title r2_main_menu r1_title " ]; then
  echo "FAIL: rooms visited: '$rooms', expected 'r1_title r2_main_menu r1_title'"
  exit 1
fi
if [ "$(tail -n 1 "$dir/trace.txt")" != "179 end" ]; then
  echo "FAIL: the trace does not end with '179 end'"
  exit 1
fi
echo "PASS"
