#!/bin/sh
# Installs the Debian packages that are missing for building and running
# (deps.sh run), also for building and checking the Debian package (deps.sh
# package), or also for the tests, benchmarks and fuzzing (deps.sh test), which
# include the package's test. libclang-rt-dev holds libFuzzer and the sanitizer
# runtimes, which clang only recommends. dpkg-shlibdeps (dpkg-dev) reads the
# program's libraries with objdump (binutils); CPack looks at files with file.
set -eu

packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n qt6-tools-dev qt6-l10n-tools libgl-dev libgmp-dev libpng-dev
libxcb1-dev libxcb-shm0-dev libwayland-dev wayland-protocols fonts-ipafont-gothic fonts-ipafont-mincho xdg-utils"
package_packages="dpkg-dev binutils file lintian"
case "${1:-run}" in
package)
    packages="$packages $package_packages"
    ;;
test)
    packages="$packages $package_packages xvfb xauth xdotool xclip openbox wmctrl groff-base x11-utils x11-xserver-utils x11-apps
        libxcb-shape0-dev libxcb-xfixes0-dev imagemagick libbenchmark-dev desktop-file-utils python3-colormath appstream cinnamon-settings-daemon
        clang libclang-rt-dev python3 chromium"
    # The shell is tried under several window managers (the desktops test);
    # xfwm4 and KWin need a session bus, which dbus-run-session (dbus-daemon) gives.
    packages="$packages icewm fluxbox metacity xfwm4 kwin-x11"
    # Qt's Wayland platform: the start without a compositor is tested with it.
    packages="$packages qt6-wayland"
    # The Wayland tests run a headless sway with the screenshot portal: its wlroots
    # backend takes pictures with grim, which it does not pull in, and the portal
    # offers Screenshot only when a backend also implements Access, which the GTK
    # backend does; wl-clipboard is a native Wayland program's clipboard.
    packages="$packages sway swaybg xwayland dbus-daemon dbus-bin pipewire grim wl-clipboard
        xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk"
    # The same on GNOME Shell and on KWin with their own portals; KDE's portal
    # needs Qt 5's Wayland platform and the Plasma workspace's dialogs, and KWin
    # reads its service cache (kbuildsycoca5, in libkf5service-bin).
    packages="$packages gnome-shell xdg-desktop-portal-gnome kwin-wayland xdg-desktop-portal-kde qtwayland5
        plasma-workspace libkf5service-bin"
    ;;
esac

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
