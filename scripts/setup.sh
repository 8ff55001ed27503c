#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Skips apt entirely when everything is already present, so a second run costs nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libbullet-dev libsdl2-dev libsdl2-mixer-dev nlohmann-json3-dev libglm-dev
  libfreetype-dev libharfbuzz-dev libpng-dev libssl-dev libcli11-dev
  fonts-noto-cjk fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri
  python3
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
