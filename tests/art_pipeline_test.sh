#!/bin/sh
# The data build's dependencies, on a scratch copy of data/CMakeLists.txt
# with a stand-in packer that lists the drop-ins it found: adding or
# removing a drop-in repacks on the next build, whatever the file's time,
# and a build with nothing changed repacks nothing.
#   art_pipeline_test.sh SOURCE_DIR GENERATOR
set -eu
src=$1
generator=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/art"
cp "$src/data/CMakeLists.txt" "$src/data/pack_listing.cmake" "$work/data/"
cp "$src/tests/art_pipeline/CMakeLists.txt" "$src/tests/art_pipeline/stand_in_pack.cpp" "$work/"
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
echo "art pipeline: ok"
