#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on a data folder
# (the first argument, default ~/TaruvoData).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARUVO_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)"

data=${1:-$HOME/TaruvoData}
if [ -x build-release/app/taruvo ]; then
  exec build-release/app/taruvo "$data"
fi
echo "Built the libraries; the program itself cannot start yet (the application core is not built)."
