#!/usr/bin/env bash
# Installs the Debian 12 packages that build, run and test the panel.
#   install-deps.sh          the panel built and tested on this machine
#   install-deps.sh arm64    a cross build for the panel's arm64 computer: its
#                            libraries in their arm64 form, the tools this
#                            machine's own, and qemu-user to run its tests
# Quiet and quick when everything is already there.
set -euo pipefail
mode=${1:-native}

# Build tools.
TOOLS=(cmake ninja-build g++ make pkg-config)
# Qt's code generators (moc, qmlcachegen, ...): this machine's own in a cross build too.
QT_TOOLS=(qt6-declarative-dev-tools)
# What the panel links and loads: the arm64 form in a cross build.
TARGET_LIBS=(
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml
  qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qt-labs-settings
  qml6-module-qt-labs-qmlmodels qml6-module-qt-labs-folderlistmodel
  qml6-module-qt5compat-graphicaleffects qml6-module-qtcharts qt6-charts-dev
  qml6-module-qtquick-virtualkeyboard qt6-virtualkeyboard-plugin qml6-module-qttest
  libqt6svg6 python3-dev libgpiod-dev
)
# Architecture-independent: fonts, icons, headers.
SHARED=(fonts-dejavu-core bootstrap-icons pybind11-dev)
# A virtual display for the tests.
DISPLAY_TOOLS=(xvfb xauth)
# The whole-panel scenario's X tools, the sanitizer builds' compiler and the
# linker of the test programs.
TEST_TOOLS=(x11-apps x11-utils xdotool clang libclang-rt-14-dev lld)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

case "$mode" in
  native)
    PACKAGES=("${TOOLS[@]}" "${QT_TOOLS[@]}" "${TARGET_LIBS[@]}" "${SHARED[@]}" "${DISPLAY_TOOLS[@]}" "${TEST_TOOLS[@]}")
    ;;
  arm64)
    # python3-dev:arm64 would replace this machine's python3.11, which the build runs.
    PACKAGES=("${TOOLS[@]}" "${QT_TOOLS[@]}" "${SHARED[@]}" "${DISPLAY_TOOLS[@]}"
              crossbuild-essential-arm64 pkgconf:arm64 python3.11 qemu-user-static)
    for p in "${TARGET_LIBS[@]}"; do
      [ "$p" = python3-dev ] && p=libpython3.11-dev
      PACKAGES+=("$p:arm64")
    done
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      echo "Adding the arm64 architecture to dpkg"
      $SUDO dpkg --add-architecture arm64
    fi
    ;;
  *)
    echo "usage: $0 [arm64]" >&2
    exit 2
    ;;
esac

# A name without architecture is this machine's own package: another
# architecture's form of it (after `arm64`) does not count.
native=$(dpkg --print-architecture)
installed() {
  local name=${1%%:*} arch=${1#*:}
  [ "$arch" != "$1" ] || arch=$native
  dpkg-query -W -f='${Status} ${Architecture}\n' "$name" 2>/dev/null | grep -qE "^install ok installed ($arch|all)$"
}

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
