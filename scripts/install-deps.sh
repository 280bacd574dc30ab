#!/usr/bin/env bash
# Installs everything the build, the tests and the tools need on Debian 12.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libvulkan-dev mesa-vulkan-drivers vulkan-validationlayers glslang-tools
  clang libclang-rt-14-dev
  libopenimageio-dev libopenexr-dev libcli11-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  # lumisk.dll under Wine on a virtual display (scripts/windows-cross-check.sh),
  # with what Wine only recommends: Mesa's OpenGL for wined3d's OpenGL renderer
  # and the X11 libraries its display driver loads.
  wine wine64 xvfb
  libgl1 libgl1-mesa-dri libglx-mesa0 libvulkan1
  libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1 libxxf86vm1
)

missing=()
for package in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ] ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
