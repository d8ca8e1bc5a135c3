#!/bin/sh
# The data build's dependencies, on a scratch copy of data/CMakeLists.txt
# with a stand-in packer that lists the drop-ins it found: adding or
# removing a drop-in repacks on the next build, whatever the file's time,
# and a build with nothing changed repacks nothing. The same for the videos
# (with a stand-in check): a drop-in replaces the placeholder that the
# ffmpeg command makes, removing it brings the placeholder back, and a
# refused one stops the build naming the file.
#   art_pipeline_test.sh SOURCE_DIR GENERATOR
set -eu
src=$1
generator=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/art"
cp "$src/data/CMakeLists.txt" "$src/data/pack_listing.cmake" "$src/data/placeholder_video.cmake" "$work/data/"
cp "$src/tests/art_pipeline/CMakeLists.txt" "$src/tests/art_pipeline/stand_in_pack.cpp" \
  "$src/tests/art_pipeline/stand_in_video.cpp" "$work/"
echo "# a source" > "$work/data/a.ios"
printf 'one' > "$work/data/art/one.png"

fail() { echo "art pipeline: $*" >&2; exit 1; }
build() { cmake --build "$work/build" > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build failed"; }; }
packed() { grep -qx "$1" "$work/build/game.ios"; }

cmake -S "$work" -B "$work/build" -G "$generator" > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configure failed"; }
build
packed one.png || fail "the first build did not pack the drop-in"

build
grep -q "Packing the game data" "$work/build.log" && fail "a build with nothing changed repacked"

rm "$work/data/art/one.png"
build
packed one.png && fail "removing a drop-in did not repack"

printf 'two' > "$work/data/art/two.png"
touch -d '2001-01-01 00:00' "$work/data/art/two.png"  # older than the packed data
build
packed two.png || fail "adding an old drop-in did not repack"

# A change made within the file system's clock tick after the packing would
# carry the packed data's own time: the change comes a second later, as an
# artist's would.
sleep 1
printf 'two, drawn again' > "$work/data/art/two.png"
build
grep -q "Packing the game data" "$work/build.log" || fail "changing a drop-in did not repack"

rm "$work/data/a.ios"
build
grep -q "Packing the game data" "$work/build.log" || fail "removing a source did not repack"

# The videos.
video=$work/build/media_intro.webm
if command -v ffmpeg >/dev/null 2>&1; then
  [ -s "$video" ] || fail "the ffmpeg command made no placeholder video"
  head -c 4 "$video" | od -An -tx1 | grep -q "1a 45 df a3" || fail "the placeholder is no WebM file"
else
  [ ! -e "$video" ] || fail "a video shipped without the ffmpeg command"
fi
mkdir -p "$work/data/media"
printf 'a drop-in video' > "$work/data/media/media_intro.webm"
touch -d '2001-01-01 00:00' "$work/data/media/media_intro.webm"  # older than the placeholder
build
cmp -s "$work/data/media/media_intro.webm" "$video" || fail "the drop-in video did not replace the placeholder"
build
grep -q "Checking the video" "$work/build.log" && fail "a build with nothing changed checked the video again"
rm "$work/data/media/media_intro.webm"
build
if command -v ffmpeg >/dev/null 2>&1; then
  cmp -s "$video" /dev/null && fail "no placeholder video came back"
  grep -q "a drop-in video" "$video" && fail "the removed drop-in is still shipped"
else
  [ ! -e "$video" ] || fail "the removed drop-in is still shipped"
fi
printf 'broken video' > "$work/data/media/proper_slaughtering_of_a_pig.webm"
if cmake --build "$work/build" > "$work/build.log" 2>&1; then fail "a refused drop-in video did not stop the build"; fi
grep -q "cannot open video $work/data/media/proper_slaughtering_of_a_pig.webm: a stand-in's refusal" "$work/build.log" ||
  { cat "$work/build.log"; fail "the build did not say which video was refused and why"; }
rm "$work/data/media/proper_slaughtering_of_a_pig.webm"
printf 'a video' > "$work/data/media/media_outro.webm"
if cmake --build "$work/build" > "$work/build.log" 2>&1; then fail "a video named after none of the game's did not stop the build"; fi
# (CMake wraps its messages over lines)
tr -s ' \n' '  ' < "$work/build.log" | grep -q "media_outro.webm: no video is named media_outro.webm" ||
  { cat "$work/build.log"; fail "the build did not say the video has no place"; }
rm "$work/data/media/media_outro.webm"

# Without the ffmpeg command (the cache holds no command, as on a machine
# without it) the build says so and ships no video, nor one left from before.
cmake -S "$work" -B "$work/build" -DFFMPEG_COMMAND=OFF > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configure without ffmpeg failed"; }
tr -s ' \n' '  ' < "$work/configure.log" | grep -q "no ffmpeg command: the build ships no media_intro.webm" ||
  { cat "$work/configure.log"; fail "the build did not say that it ships no video"; }
build
[ ! -e "$video" ] || fail "a video shipped without the ffmpeg command"
echo "art pipeline: ok"
