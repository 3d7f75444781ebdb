#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, and only the missing ones.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libglm-dev nlohmann-json3-dev libbullet-dev libsdl2-dev libepoxy-dev libstb-dev
  libsqlite3-dev libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback
  libtweeny-dev
  libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  glslang-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
