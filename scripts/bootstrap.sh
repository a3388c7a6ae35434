#!/usr/bin/env bash
# Installs every Debian package that building, testing, playing and regenerating Lumora needs.
# Idempotent and non-interactive: does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
  libcurl4-openssl-dev libpugixml-dev rapidjson-dev
  openjdk-17-jdk-headless
  xvfb xauth
  python3 python3-pil python3-numpy librsvg2-bin sox libsox-fmt-mp3 lame imagemagick
  fonts-dejavu-core fonts-open-sans fonts-lato fonts-comic-neue
  libmicrohttpd-dev libsqlite3-dev libpq-dev libssl-dev postgresql wrk chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
