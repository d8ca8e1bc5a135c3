#!/bin/sh
# Makes the video fuzzer's seed corpus in $1: small WebM clips of a few
# kinds made with the ffmpeg command, and damaged copies of each (cut short,
# bytes overwritten in the header and in the frames).
set -eu
out=$1
rm -rf "$out"
mkdir -p "$out"
ff="ffmpeg -nostdin -loglevel error -y"
vp8="-c:v libvpx -deadline realtime -cpu-used 16"
$ff -f lavfi -i testsrc2=size=32x24:rate=10 -frames:v 4 $vp8 "$out/vp8.webm"
$ff -f lavfi -i testsrc2=size=64x64:rate=10 -vf scale=17:9 -frames:v 3 $vp8 "$out/vp8_odd.webm"
$ff -f lavfi -i testsrc2=size=16x16:rate=5 -frames:v 3 -c:v libvpx-vp9 -deadline realtime \
    -cpu-used 8 "$out/vp9.webm"
$ff -f lavfi -i testsrc2=size=2x2:rate=10 -frames:v 2 $vp8 "$out/vp8_tiny.webm"
$ff -f lavfi -i color=c=red:size=16x16:rate=10 -f lavfi -i sine=d=0.3 -t 0.3 $vp8 \
    -c:a libvorbis "$out/with_sound.webm"
$ff -f lavfi -i color=c=red:size=8x8:rate=10 -t 0.2 $vp8 "$out/part_a.webm"
$ff -f lavfi -i color=c=blue:size=24x16:rate=10 -t 0.2 $vp8 "$out/part_b.webm"
printf "file '%s'\nfile '%s'\n" "$out/part_a.webm" "$out/part_b.webm" > "$out/parts.txt"
$ff -f concat -safe 0 -i "$out/parts.txt" -c copy "$out/resizing.webm"
# Every frame with the time stamp 0.
$ff -f lavfi -i testsrc2=size=32x24:rate=10 -frames:v 8 $vp8 -bsf:v setts=ts=0 "$out/one_time.webm"
rm "$out/part_a.webm" "$out/part_b.webm" "$out/parts.txt"

for clip in "$out"/*.webm; do
    name=${clip%.webm}
    size=$(wc -c < "$clip")
    head -c $((size / 2)) "$clip" > "${name}_cut.webm"
    head -c 64 "$clip" > "${name}_header.webm"
    for at in 24 40 $((size / 3)) $((size / 2)) $((size * 3 / 4)); do
        cp "$clip" "${name}_damaged_$at.webm"
        printf '\377\377\000\177' | dd of="${name}_damaged_$at.webm" bs=1 seek="$at" conv=notrunc 2>/dev/null
    done
done

# The first 4 KB of a clip (its header and the start of its first frame),
# then zeros: a small version of a file that would read zeros for gigabytes.
$ff -f lavfi -i testsrc2=size=320x240:rate=10 -frames:v 2 $vp8 -b:v 2M "$out/large_frame.webm"
head -c 4096 "$out/large_frame.webm" > "$out/header_4k_zeros.webm"
head -c 262144 /dev/zero >> "$out/header_4k_zeros.webm"
rm "$out/large_frame.webm"
