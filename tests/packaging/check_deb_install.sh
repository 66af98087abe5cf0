#!/usr/bin/env bash
# The Debian package installed and removed as a user does it, with apt, and found in
# between by a real host: Ardour 7 (headless, as in tests/ardour) with a private HOME and
# nothing in ~/.vst3, so it can only find the plug-in where the package put it.
# It is installed as an upgrade: first a package under the earlier name brakmoor2.3-vst3,
# made here from the same files as that package was (no presets), then this one with apt,
# which must take the earlier one's place: it is gone, and exactly this package's files
# are on the machine.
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

old_package=brakmoor2.3-vst3
installed() { dpkg-query -W -f='${Status}' "${1:-$package}" 2>/dev/null | grep -q "install ok installed"; }

work="$(mktemp -d "${TMPDIR:-/tmp}/brak-deb-install.XXXXXX")"
cleanup() {
	if installed; then $SUDO apt-get remove -y -qq "$package" >/dev/null || true; fi
	if installed "$old_package"; then $SUDO apt-get remove -y -qq "$old_package" >/dev/null || true; fi
	rm -rf "$work"
}
trap cleanup EXIT

# A copy left by an earlier run would make the install below an upgrade, and one in
# /usr/local/lib/vst3 (searched before /usr/lib/vst3) would be found instead.
if installed; then $SUDO apt-get remove -y -qq "$package" >/dev/null; fi
if installed "$old_package"; then $SUDO apt-get remove -y -qq "$old_package" >/dev/null; fi
if [ -e "/usr/local/lib/vst3/$bundle_name" ]; then
	echo "FAIL: /usr/local/lib/vst3/$bundle_name exists: Ardour would find that one" >&2
	exit 1
fi

# The earlier package: this one's bundles and documents under the old name, without the
# fields that replace it and without the presets, which it never had.
fixture="$work/old"
dpkg-deb -R "$deb" "$fixture"
rm -rf "$fixture/usr/share/vst3"
mv "$fixture/usr/share/doc/$package" "$fixture/usr/share/doc/$old_package"
sed -i -e "s/^Package: .*/Package: $old_package/" -e '/^Provides:/d' -e '/^Replaces:/d' \
	-e '/^Breaks:/d' "$fixture/DEBIAN/control"
(cd "$fixture" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
	>"$fixture/DEBIAN/md5sums"
dpkg-deb --root-owner-group --build "$fixture" "$work/$old_package.deb" >/dev/null
$SUDO apt-get install -y -qq "$work/$old_package.deb" >"$work/apt-install-old.log" 2>&1 ||
	{ cat "$work/apt-install-old.log" >&2; echo "FAIL: apt-get install of the earlier package" >&2; exit 1; }
installed "$old_package" || { echo "FAIL: the earlier package did not install" >&2; exit 1; }
old_files=$(dpkg-query -L "$old_package" | LC_ALL=C sort)

# Install over it: apt resolves the Depends from the archive, as it would for a user, and
# replaces the earlier package.
$SUDO apt-get install -y -qq "$deb" >"$work/apt-install.log" 2>&1 ||
	{ cat "$work/apt-install.log" >&2; echo "FAIL: apt-get install" >&2; exit 1; }
installed || { echo "FAIL: $package is not installed after apt-get install" >&2; exit 1; }
! installed "$old_package" || { echo "FAIL: $old_package is still installed beside $package" >&2; exit 1; }
# Exactly the new package's files: each of them on the machine, and of the earlier
# package's files none that the new one does not have.
new_files=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +\./, ""); sub(/\/$/, ""); print }' |
	LC_ALL=C sort)
while IFS= read -r file; do
	[ -z "$file" ] || [ -e "$file" ] || { echo "FAIL: $file of $package is missing after the upgrade" >&2; exit 1; }
done <<<"$new_files"
while IFS= read -r file; do
	[ -n "$file" ] && [ "$file" != /. ] || continue
	if ! grep -qxF "$file" <<<"$new_files" && [ -e "$file" ] && [ ! -d "$file" ]; then
		echo "FAIL: $file of $old_package is left after the upgrade" >&2
		exit 1
	fi
done <<<"$old_files"
echo "upgraded from $old_package: $(wc -l <<<"$new_files") entries of $package, none of $old_package left"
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
presets="/usr/share/vst3/presets/Orvane Audio/Brakmoor 2.3"
[ ! -e "$presets" ] || { echo "FAIL: $presets left after apt-get remove" >&2; exit 1; }
echo "debian package: installed, found by Ardour in /usr/lib/vst3, removed"
