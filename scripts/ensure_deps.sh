#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl1-mesa-dev
    clang libclang-rt-14-dev
    # Stand-ins for the Windows fonts the forms were sized for.
    fonts-liberation fonts-crosextra-carlito
    # The forms generator, which a test runs against the committed forms.
    python3
    # "ip", which brings loopback up in the suites' private network namespaces.
    iproute2
)
if [ "${1:-}" = "--gui" ]; then
    # Qt's xcb platform plugin for the real window.
    packages+=(libxcb-cursor0 qt6-qpa-plugins)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
