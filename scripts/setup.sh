#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libcli11-dev nlohmann-json3-dev
  xvfb xdotool x11-apps imagemagick
  libcairo2-dev libpango1.0-dev libfontconfig1-dev libfreetype-dev
  libx11-xcb-dev libxcb-util-dev libxcb-cursor-dev libxcb-keysyms1-dev
  libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libx11-dev
  fonts-dejavu-core binutils-mingw-w64-x86-64
  clang libclang-rt-14-dev
  ardour sox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null || missing+=("$p")
done

sdk_ok() {
  dpkg-query -W -f='${Status} ${Version}' libvst3sdk-dev 2>/dev/null | grep "install ok installed 3.8.0" >/dev/null
}

updated=0
apt_update() {
  if [ "$updated" -eq 0 ]; then $SUDO apt-get update -qq; updated=1; fi
}

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_update
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! sdk_ok; then
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  if apt-cache policy libvst3sdk-dev 2>/dev/null | grep 'Candidate: 3.8.0' >/dev/null; then
    :  # the system's own suites carry it
  elif [ "$codename" = "bookworm" ]; then
    # bookworm has no SDK package: take it from unstable, pinned low so that
    # nothing else is ever pulled from there.
    echo "setup: adding Debian unstable at pin priority 100 for libvst3sdk-dev"
    $SUDO tee /etc/apt/sources.list.d/brakmoor-sid.sources >/dev/null <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: sid
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    $SUDO tee /etc/apt/preferences.d/brakmoor-sid >/dev/null <<'PIN'
Package: *
Pin: release n=sid
Pin-Priority: 100
PIN
    updated=0
  fi
  apt_update
  if apt-cache policy libvst3sdk-dev 2>/dev/null | grep 'Candidate: 3.8.0' >/dev/null; then
    $SUDO apt-get install -y -qq --no-install-recommends libvst3sdk-dev >/dev/null || true
  fi
  if ! sdk_ok; then
    pinned="$(ls "$repo"/../shared/debs/libvst3sdk-dev_3.8.0*_amd64.deb 2>/dev/null | head -n 1 || true)"
    if [ -n "$pinned" ]; then
      echo "setup: Debian's libvst3sdk-dev 3.8.0 is not available; installing the pinned copy $pinned"
      $SUDO apt-get install -y -qq "$pinned" >/dev/null
    fi
  fi
  sdk_ok || { echo "setup: could not install libvst3sdk-dev 3.8.0" >&2; exit 1; }
fi

# The SDK must be the version we build against.
grep -q 'kVstVersionString.*"VST 3.8.0"' /usr/include/vst3sdk/pluginterfaces/vst/vsttypes.h || {
  echo "setup: installed VST 3 SDK is not 3.8.0" >&2; exit 1; }
echo "setup: ready"
