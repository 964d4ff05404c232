#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the demo need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PKGS=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libvulkan-dev
  libxlsxwriter-dev libcurl4-openssl-dev libzip-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-dbfread python3-openpyxl python3-pil python3-aiosmtpd
  zip unzip poppler-utils openssl ca-certificates locales
  cups cups-client cups-ipp-utils printer-driver-cups-pdf
  xvfb xauth xdotool x11-utils imagemagick dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  fonts-liberation2 openbox
  libreoffice-calc xdg-utils desktop-file-utils file shared-mime-info
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# apt's progress goes to a log that is shown only when the installation fails.
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing ${#missing[@]} packages: ${missing[*]}"
  log=$(mktemp)
  if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends \
      -o Dpkg::Use-Pty=0 "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "The packages could not be installed." >&2
    exit 1
  fi
  rm -f "$log"
  echo "Packages installed."
else
  echo "Every package is installed."
fi
# Tests pin the Spanish (Ecuador) locale.
if ! locale -a 2>/dev/null | grep -qi '^es_EC\.utf8$'; then
  $SUDO sed -i 's/^# *\(es_EC.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^es_EC.UTF-8 UTF-8' /etc/locale.gen || echo 'es_EC.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
