#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Packages already installed are left alone; nothing is done when all are.
set -euo pipefail

packages=(
  # build tools
  cmake ninja-build g++ pkg-config
  # window, drawing, pictures, text
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core
  # the system's font lookup for the default font
  libfontconfig-dev
  # the state dumps' JSON
  nlohmann-json3-dev
  # PNG pictures inflate with libdeflate; the packed pictures are zstd
  libdeflate-dev libzstd-dev
  # video decoding; the ffmpeg command makes the test clips and the placeholder videos
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev
  # the window test under a virtual display
  xvfb xauth
  # resizing the window and clicking in it under the virtual display
  xdotool
  # the format check
  clang-format
  # the fuzzer
  clang libclang-rt-dev
  # opening the reference documents in the browser
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all packages are installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: not root and no sudo; install as root: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
