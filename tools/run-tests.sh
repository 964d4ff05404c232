#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test; then builds again with
# clang, the address and the undefined-behaviour sanitizers, and runs every test again.
set -euo pipefail
cd "$(dirname "$0")/.."
# A line in the log that says which build the lines below it belong to.
banner() {
  printf '\n==================== %s ====================\n' "$*"
}

banner "Packages"
bash tools/install-deps.sh
BUILD=${BUILD_DIR:-build}
SANITIZE_BUILD=${SANITIZE_BUILD_DIR:-build-san}

# Runs the whole suite of a build folder; a skipped test counts as a failure, except the
# reference-file tests when that folder is absent.
run_suite() {
  local log rc skipped
  log=$(mktemp)
  set +e
  ctest --test-dir "$1" --output-on-failure -j"$(nproc)" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  skipped=$(grep -E '\*\*\*Skipped|Not Run' "$log" | grep -v -i 'golden' || true)
  rm -f "$log"
  if [ -n "$skipped" ]; then
    echo "Tests that should have run were skipped:"; echo "$skipped"; return 1
  fi
  return "$rc"
}

# The suite of build folder $2 between banners named $1; false when it failed.
tested() {
  banner "$1: tests"
  if run_suite "$2"; then
    banner "$1: tests passed"
  else
    banner "$1: tests FAILED"
    return 1
  fi
}

banner "GCC build ($BUILD): configure and build"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"
rc=0
tested "GCC build ($BUILD)" "$BUILD" || rc=1

banner "clang sanitizer build ($SANITIZE_BUILD): configure and build"
cmake -S . -B "$SANITIZE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVERO_SANITIZE=ON -DTALVERO_BENCH=OFF
cmake --build "$SANITIZE_BUILD" -j"$(nproc)"
tested "clang sanitizer build ($SANITIZE_BUILD)" "$SANITIZE_BUILD" || rc=1
exit "$rc"
