#!/usr/bin/env bash
# Configures the build directory (default: build/ of the source tree) with
# CMake and Ninja. A cache made for another source tree (a copied or moved
# tree) or another generator is dropped first. Extra arguments go to cmake.
#   scripts/configure.sh [BUILD_DIR] [CMAKE_ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
cache=$build/CMakeCache.txt
if [[ -f "$cache" ]]; then
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
  if [[ "$home" != "$root" || "$generator" != "Ninja" ]]; then
    echo "configure: $cache was made for $home with $generator; starting a fresh configuration"
    rm -rf "$cache" "$build/CMakeFiles"
  fi
fi
cmake -S "$root" -B "$build" -G Ninja "$@"
