#!/usr/bin/env bash
# The window benchmarks as the teacher waits: on a virtual X server with a 1920x1080 screen,
# the sheets maximised on it. Arguments go to each benchmark (e.g. --benchmark_filter=Tab).
#
#     bash tools/bench-windows.sh [BENCHMARK ARGUMENTS...]     # BUILD_DIR=build by default
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
run=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$run"' EXIT
exec 3> "$run/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$run/display")"
export XDG_RUNTIME_DIR="$run"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
for b in bench_grid bench_sheet; do
  (cd "$BUILD" && "./bench/$b" "$@")
done
