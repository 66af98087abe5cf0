#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine, from
# Debian's archive. Safe to run again: it only installs what is missing.
#   bash scripts/setup.sh            the Linux build and its tests
#   bash scripts/setup.sh windows    also the Windows cross build and Wine
#   bash scripts/setup.sh arm64      also the Linux arm64 cross build and qemu
#   bash scripts/setup.sh windows arm64   both
# The VST 3 SDK is not installed: the build compiles it from its sources (../shared/sdk).
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential cmake ninja-build pkg-config git patch
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libcli11-dev nlohmann-json3-dev
  xvfb xdotool x11-apps x11-utils imagemagick
  libcairo2-dev libpango1.0-dev libfontconfig1-dev libfreetype-dev
  libx11-xcb-dev libxcb-util-dev libxcb-cursor-dev libxcb-keysyms1-dev
  libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libx11-dev libxres-dev
  libwayland-dev wayland-protocols
  fonts-dejavu-core binutils-mingw-w64-x86-64
  clang libclang-rt-14-dev
  ardour sox
  # the LV2 build and its checks: LV2's headers and schemas, lilv for the render host,
  # lv2info and lv2apply, sord_validate
  lv2-dev liblilv-dev lilv-utils sordi
  # the LV2 UI's checks: jalv shows it in its GTK window on a dummy JACK server (jackd2
  # asks whether to allow realtime priority: no one answers, so it keeps its default)
  jalv jackd2
  # the CLAP build's third-party scan: Qtractor's plug-in scanner (qtractor_plugin_scan);
  # another vendor's compressor in CLAP, VST 3 and LV2 for brak_clapbench --zam
  qtractor zam-plugins
  # the standalone application: a JACK client (its checks run it on a dummy jackd2 server)
  libjack-jackd2-dev
  # the Debian package: dpkg-shlibdeps and dpkg-parsechangelog build it, lintian checks it
  dpkg-dev lintian
)
want_windows=no
want_arm64=no
for mode in "$@"; do
  case "$mode" in
    windows) want_windows=yes ;;
    arm64) want_arm64=yes ;;
    *) echo "setup: unknown mode '$mode' (windows, arm64)" >&2; exit 2 ;;
  esac
done

if [ "$want_windows" = yes ]; then
  # MinGW-w64 with the posix thread model (VSTGUI needs std::thread and std::mutex), Wine
  # with its fonts, and Vulkan in software (lavapipe), which Wine draws editors with.
  # NSIS builds the Windows installer. xrestop counts the X resources of Wine's connections
  # in the Windows leak cycles.
  packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 wine fonts-wine
             libvulkan1 mesa-vulkan-drivers nsis xrestop)
fi
if [ "$want_arm64" = yes ]; then
  # Debian's cross compiler for aarch64, the arm64 builds of the libraries that VSTGUI, the
  # checks and the benchmarks link against, installed beside the machine's own through
  # multiarch, and qemu's user-mode emulator, which runs the arm64 programs of the checks.
  packages+=(crossbuild-essential-arm64 qemu-user)
  arm64_libraries=(libgtest-dev libbenchmark-dev libsndfile1-dev
    libcairo2-dev libpango1.0-dev libfontconfig1-dev libfreetype-dev
    libx11-xcb-dev libxcb-util-dev libxcb-cursor-dev libxcb-keysyms1-dev
    libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libx11-dev libwayland-dev
    liblilv-dev libjack-jackd2-dev)
  for p in "${arm64_libraries[@]}"; do
    packages+=("$p:arm64")
  done
fi

# Earlier versions of this script took the SDK package from Debian unstable through these
# two files. Nothing needs them now; an apt source for unstable is best not left behind.
for old in /etc/apt/sources.list.d/brakmoor-sid.sources /etc/apt/preferences.d/brakmoor-sid; do
  if [ -e "$old" ]; then
    echo "setup: removing $old (no longer needed)"
    $SUDO rm -f "$old"
  fi
done

update_needed=no
if [ "$want_arm64" = yes ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "setup: adding the arm64 architecture (multiarch)"
  $SUDO dpkg --add-architecture arm64
  update_needed=yes
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ] || [ "$update_needed" = yes ]; then
  $SUDO apt-get update -qq
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
echo "setup: ready"
