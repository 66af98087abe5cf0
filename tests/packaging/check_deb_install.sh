#!/usr/bin/env bash
# The Debian package installed and removed as a user does it, with apt, and found in
# between by a real host: Ardour 7 (headless, as in tests/ardour) with a private HOME and
# nothing in ~/.vst3, so it can only find the plug-in where the package put it.
#   check_deb_install.sh PACKAGE.deb PACKAGE_NAME BUNDLE_NAME
# Changes the machine (needs root, or sudo): the package is removed again on every exit.
set -euo pipefail

deb="$(realpath "$1")"
package=$2
bundle_name=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
system_bundle=/usr/lib/vst3/$bundle_name
# The processor class ID (source/vst3/factory/classids.h), as Ardour names VST 3 plug-ins.
uid=0CF9CC8E42E06A7053652F163CE63390

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; }

work="$(mktemp -d "${TMPDIR:-/tmp}/brak-deb-install.XXXXXX")"
cleanup() {
	if installed; then $SUDO apt-get remove -y -qq "$package" >/dev/null || true; fi
	rm -rf "$work"
}
trap cleanup EXIT

# A copy left by an earlier run would make the install below an upgrade, and one in
# /usr/local/lib/vst3 (searched before /usr/lib/vst3) would be found instead.
if installed; then $SUDO apt-get remove -y -qq "$package" >/dev/null; fi
if [ -e "/usr/local/lib/vst3/$bundle_name" ]; then
	echo "FAIL: /usr/local/lib/vst3/$bundle_name exists: Ardour would find that one" >&2
	exit 1
fi

# Install: apt resolves the Depends from the archive, as it would for a user.
$SUDO apt-get install -y -qq "$deb" >"$work/apt-install.log" 2>&1 ||
	{ cat "$work/apt-install.log" >&2; echo "FAIL: apt-get install" >&2; exit 1; }
installed || { echo "FAIL: $package is not installed after apt-get install" >&2; exit 1; }
for file in Contents/x86_64-linux/Brakmoor2_3.so Contents/Resources/moduleinfo.json; do
	[ -f "$system_bundle/$file" ] || { echo "FAIL: $system_bundle/$file missing" >&2; exit 1; }
done
echo "installed: $system_bundle"

# Ardour, with its configuration, cache and ~/.vst3 in the work folder and no VST3_PATH.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
       XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
unset VST3_PATH
mkdir -p "$HOME"
# Ardour's plug-in manager scans each bundle on its search path with its scanner and then
# lists what the scanner cached; the session tool only reads that cache, so do the scan
# as Ardour's rescan does, over the whole default search path.
bundles=()
for folder in "$HOME/.vst3" /usr/local/lib/vst3 /usr/lib/vst3; do
	for found in "$folder"/*.vst3; do
		[ -e "$found" ] && bundles+=("$found")
	done
done
echo "Ardour's search path holds: ${bundles[*]}"
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "${bundles[@]}"
listing=$(ardour7-lua "$here/find_installed_plugin.lua" "$work/session" "$uid" 2>&1) ||
	{ printf '%s\n' "$listing" >&2; echo "FAIL: Ardour did not load the installed plug-in" >&2; exit 1; }
printf '%s\n' "$listing"
found=$(printf '%s\n' "$listing" | awk -F'\t' -v uid="$uid" '$1 == uid { print $2 }')
case "$found" in
	"$system_bundle" | "$system_bundle"/*) ;;
	*) echo "FAIL: Ardour found the plug-in at '$found', not in $system_bundle" >&2; exit 1 ;;
esac
[ ! -e "$HOME/.vst3" ] || { echo "FAIL: something wrote $HOME/.vst3" >&2; exit 1; }
echo "Ardour found it in $found"

# Remove: the package and its bundle are gone.
$SUDO apt-get remove -y -qq "$package" >"$work/apt-remove.log" 2>&1 ||
	{ cat "$work/apt-remove.log" >&2; echo "FAIL: apt-get remove" >&2; exit 1; }
! installed || { echo "FAIL: $package still installed after apt-get remove" >&2; exit 1; }
[ ! -e "$system_bundle" ] || { echo "FAIL: $system_bundle left after apt-get remove" >&2; exit 1; }
echo "debian package: installed, found by Ardour in /usr/lib/vst3, removed"
