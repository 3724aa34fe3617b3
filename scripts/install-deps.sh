#!/usr/bin/env bash
# Installs the Debian 12 packages Kordin needs to build, test and run. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  libcairo2-dev libfontconfig1-dev fonts-dejavu-core libsdl2-dev
  xvfb xauth xdotool x11-apps imagemagick
  poppler-utils cups printer-driver-cups-pdf help2man
  python3 python3-dbfread python3-dbf libdbd-xbase-perl
  fuse3 bindfs libfuse3-dev
  python3-cffi python3-pytest python3-pandas python3-numpy python3-venv python3-pip python3-setuptools
  libsqlite3-dev sqlite3 libpq-dev postgresql libsqlite3-mod-spatialite
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
