#!/bin/sh
# Installs the Debian packages that are missing for building and running
# (deps.sh run) or also for the tests, benchmarks and fuzzing (deps.sh test).
# libclang-rt-dev holds libFuzzer and the sanitizer runtimes, which clang only
# recommends.
set -eu

packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libgl-dev
libxcb1-dev fonts-ipafont-gothic fonts-ipafont-mincho xdg-utils"
if [ "${1:-run}" = test ]; then
    packages="$packages xvfb xauth xdotool xclip openbox wmctrl x11-utils x11-xserver-utils
        libxcb-shape0-dev libxcb-xfixes0-dev imagemagick libbenchmark-dev desktop-file-utils appstream cinnamon-settings-daemon
        clang libclang-rt-dev python3"
    # Qt's Wayland platform: the start without a compositor is tested with it.
    packages="$packages qt6-wayland"
fi

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
