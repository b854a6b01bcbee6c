#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Finorda need,
# only those that are missing; quick when everything is already there.
set -euo pipefail
packages=(
  cmake g++ make pkg-config ccache clang
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-translations-l10n
  qt6-qpa-plugins libgl-dev libxcb1-dev
  fonts-liberation fonts-dejavu-core
  libbenchmark-dev
  qt6-charts-dev libqt6opengl6-dev
  dpkg-dev file lintian desktop-file-utils appstream
  libarchive-dev libssl-dev libxxhash-dev zstd tar
  libssl-dev libarchive-dev libxml2-dev libxml2-utils
  libxlsxwriter-dev
  libfreexl-dev
  # two FUSE views of one folder: the writer's test of two computers on one share
  bindfs fuse3
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
echo "Installo i pacchetti mancanti: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
