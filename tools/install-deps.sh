#!/usr/bin/env bash
# Installs the Debian 12 packages Quorvel needs to build, test and benchmark.
# Does nothing when every package is already installed.
set -euo pipefail

# One package per line; add new ones here.
packages=(
  build-essential
  g++
  cmake
  ninja-build
  libgtest-dev
  libgmock-dev
  libgumbo-dev
  libbenchmark-dev
  libsqlite3-dev
  libcurl4-openssl-dev
  libssl-dev
  curl
  nlohmann-json3-dev
  libcli11-dev
  libre2-dev
  libtomlplusplus-dev
  libgoogle-perftools-dev
  libxml2-utils
  libxml2-dev
  python3-jsonschema
  time
  pkg-config
  python3
  qt6-base-dev
  qt6-svg-dev
  libqt6svg6
  qt6-qpa-plugins
  xvfb
  xauth
  fonts-dejavu-core
  clang-format
  clang
  libclang-rt-14-dev
  dpkg-dev
  file
  groff-base
  appstream
  desktop-file-utils
  zsh
  fish
  python3-markdown
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != installed ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all packages present"
  exit 0
fi

if ((EUID == 0)); then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: run as root or install sudo to add: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
