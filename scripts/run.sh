#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on a data folder
# (the first argument, default ~/TaruvoData; further arguments go to the
# program). TARUVO_BUILD_DIR names an existing build folder to bring up to
# date and use instead of build-release/ (it is never reconfigured).
# Once the program has been built, a start only brings the build up to date
# (Ninja reruns CMake itself when a CMakeLists.txt changed) and skips the
# package check and the configure step: with nothing changed it starts at
# once. Should that build fail, the full way is taken.
set -euo pipefail
data=${1:-$HOME/TaruvoData}
case $data in /*) ;; *) data=$PWD/$data ;; esac
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."

build=${TARUVO_BUILD_DIR:-build-release}
if [ -x "$build/app/taruvo" ] && [ -f "$build/build.ninja" ]; then
  if cmake --build "$build" --target taruvo -j "$(nproc)"; then
    exec "$build/app/taruvo" "$data" "$@"
  fi
  echo "run.sh: the build failed; checking the packages and configuring again" >&2
fi

bash scripts/install-deps.sh
if [ -z "${TARUVO_BUILD_DIR:-}" ]; then
  # Clang, the compiler the tests build with warnings as errors, so the
  # build prints no warning (GCC 12 warns falsely about some standard
  # library code at -O3).
  CC=${CC:-clang} CXX=${CXX:-clang++} \
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARUVO_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target taruvo -j "$(nproc)"
exec "$build/app/taruvo" "$data" "$@"
