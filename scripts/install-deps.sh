#!/usr/bin/env bash
# Installs the Debian packages the build, the game, the tests and the CI checks (python3 for the
# data generators, clang-format-14) need, and only the missing ones.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libglm-dev nlohmann-json3-dev libbullet-dev libsdl2-dev libepoxy-dev libstb-dev
  libsqlite3-dev libssl-dev openssl locales
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback fonts-comfortaa
  libtweeny-dev
  libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  glslang-tools
  python3 clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The preference-store tests run once under a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
