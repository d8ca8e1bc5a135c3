#!/bin/sh
# The real window build under a virtual X display, whose accelerated renderer
# limits texture sizes: the start button leads to the main menu and its back
# button to the title again; then on through the town to the book store, into
# the glossary and back, and into the quiz, whose picture strips are wider
# than the renderer's largest texture. Every picture must be shown (no
# "cannot be shown" line on the console) and the game ends normally after
# its frames.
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
120 click 500 360  # the start button again
150 click 470 270  # the main menu's town
180 click 880 300  # the town's book store
210 click 512 360  # the book store's glossary
240 click 974 64   # the glossary's close button
270 click 712 360  # the book store's quiz
280 click 662 720  # the quiz's next button: the first question and its answers
INPUT
rm -f "$dir/trace.txt" "$dir/glossary.png" "$dir/quiz.png"
# A fatal error would open a message box and wait: the timeout ends that.
# In a sanitizer build, leaks are not checked here: the X11 and D-Bus
# libraries that SDL opens and closes at run time leak at exit, out of reach
# of suppressions once unloaded (the headless tests check the game's own).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$game" --frames 300 --input "$dir/input.txt" --trace "$dir/trace.txt" \
  --screenshot "230:$dir/glossary.png" --screenshot "290:$dir/quiz.png"
code=$?
cat "$dir/trace.txt" 2>/dev/null
if [ "$code" -ne 0 ]; then
  echo "FAIL: the game exited with $code"
  exit 1
fi
rooms=$(grep -E '^[0-9]+ room ' "$dir/trace.txt" | cut -d' ' -f3 | tr '\n' ' ')
expected="r1_title r2_main_menu r1_title r2_main_menu r4_town r44_book_store r_glossary r44_book_store r_quiz "
if [ "$rooms" != "$expected" ]; then
  echo "FAIL: rooms visited: '$rooms', expected '$expected'"
  exit 1
fi
if grep -q "cannot be shown" "$dir/trace.txt"; then
  echo "FAIL: a picture cannot be shown in the window"
  exit 1
fi
for shot in glossary quiz; do
  if [ ! -s "$dir/$shot.png" ]; then
    echo "FAIL: no screenshot of the $shot in the window"
    exit 1
  fi
done
if [ "$(tail -n 1 "$dir/trace.txt")" != "299 end" ]; then
  echo "FAIL: the trace does not end with '299 end'"
  exit 1
fi
echo "PASS"
