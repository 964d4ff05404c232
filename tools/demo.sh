#!/usr/bin/env bash
# Installs what is needed, builds the program, writes a fresh demo teacher folder (demo/)
# and starts the program in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)" --target talvero
rm -rf demo
/usr/bin/python3 tools/fixtures.py demo --out demo >/dev/null
# Exports are opened by the desktop's handler for .xlsx files: the spreadsheet application.
XLSX=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet
if [ -z "$(xdg-mime query default "$XLSX" 2>/dev/null)" ] && [ -f /usr/share/applications/libreoffice-calc.desktop ]; then
  xdg-mime default libreoffice-calc.desktop "$XLSX"
fi
cd demo
exec "../$BUILD/src/app/talvero"
