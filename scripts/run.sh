#!/usr/bin/env bash
# Installs what Quillet needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_BENCH=OFF >/dev/null
cmake --build build --target quillet
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Quillet is a desktop program and this session has no display: run it on a desktop, or under a virtual one with: xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
exec ./build/quillet
