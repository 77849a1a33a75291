#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on a data folder
# (the first argument, default ~/TaruvoData; further arguments go to the
# program). TARUVO_BUILD_DIR names an existing build folder to bring up to
# date and use instead of build-release/ (it is never reconfigured).
set -euo pipefail
data=${1:-$HOME/TaruvoData}
case $data in /*) ;; *) data=$PWD/$data ;; esac
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
if [ -n "${TARUVO_BUILD_DIR:-}" ]; then
  build=$TARUVO_BUILD_DIR
else
  build=build-release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARUVO_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target taruvo -j "$(nproc)"
exec "$build/app/taruvo" "$data" "$@"
