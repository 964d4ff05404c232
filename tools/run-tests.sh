#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"
log=$(mktemp)
set +e
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
set -e
# A skipped test counts as a failure, except the reference-file tests when that folder is absent.
skipped=$(grep -E '\*\*\*Skipped|Not Run' "$log" | grep -v -i 'golden' || true)
rm -f "$log"
if [ -n "$skipped" ]; then
  echo "Tests that should have run were skipped:"; echo "$skipped"; exit 1
fi
exit "$rc"
