#!/bin/sh
# scripts/stale-build removes a build folder whose CMake cache names another
# source folder (a copied or moved tree), and keeps one made here and a
# folder without a cache.
# Usage: stale_build_test.sh SOURCE-DIR
set -e
script="$1/scripts/stale-build"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/notein-stale.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir copied here empty
echo "CMAKE_HOME_DIRECTORY:INTERNAL=/somewhere/else" >copied/CMakeCache.txt
echo "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" >here/CMakeCache.txt
sh "$script" copied here empty missing 2>/dev/null
[ ! -e copied ] || { echo "the copied build folder was kept"; exit 1; }
[ -f here/CMakeCache.txt ] || { echo "the build folder made here was removed"; exit 1; }
[ -d empty ] || { echo "a folder without a cache was removed"; exit 1; }
