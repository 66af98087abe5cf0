#!/usr/bin/env bash
# One version everywhere: every place a download shows a version must show the project
# version (CMakeLists.txt). Reads each download as its users' tools do:
#   file names        every file in the package folders
#   Debian package    the Version field and the changelog's newest entry
#   bundles           moduleinfo.json of the Linux and the Windows bundle: the module's
#                     version and its class records' (written from the loaded factory)
#   Linux factory     the class records of the shipped module, loaded by brakhost
#   Windows resources the version resource of the module in the zip and of the installer
#                     (numbers and strings, read back with windres)
# The installer's Apps & features entry is read in check_installer.sh.
#   check_versions.sh VERSION WINDRES BRAKHOST WORK_DIR PACKAGE_DIR...
set -euo pipefail

version=$1
windres=$2
brakhost="$(realpath "$3")"
work=$4
shift 4
folders=()
for folder in "$@"; do folders+=("$(realpath "$folder")"); done
set -- "${folders[@]}"
numbers="${version//./, }"

rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# One line per place read: where, then what it said; wrong ones counted.
report() {
	local where=$1
	shift
	if [ "$#" -eq 0 ]; then
		fail "$where: no version found"
		return
	fi
	for shown in "$@"; do
		printf '%-58s %s\n' "$where" "$shown"
		[ "$shown" = "$version" ] || [ "$shown" = "$numbers" ] ||
			fail "$where shows $shown, not $version"
	done
}
# The values of a key in a JSON file, as written by our tools (one "key": "value" a line).
json_values() { sed -nE "s/^[[:space:]]*\"$1\": \"([^\"]*)\",?\$/\\1/p" "$2"; }
windres_versions() {
	"$windres" -J coff -i "$1" -O rc 2>/dev/null |
		sed -nE 's/^ *(FILEVERSION|PRODUCTVERSION) (.*)$/\2/p
		         s/^ *VALUE "(FileVersion|ProductVersion)", "([^"]*)"$/\2/p'
}
one() {
	local pattern=$1
	shift
	local found=()
	for folder in "$@"; do
		for file in "$folder"/$pattern; do [ -e "$file" ] && found+=("$file"); done
	done
	if [ "${#found[@]}" -ne 1 ]; then
		echo "FAIL: expected one $pattern in $*, found ${#found[@]}" >&2
		return 1
	fi
	printf '%s' "${found[0]}"
}

# File names.
for folder in "$@"; do
	for file in "$folder"/*; do
		name=$(basename "$file")
		case "$name" in
			*"_${version}_"* | *"-${version}-"*) report "file name $name" "$version" ;;
			*) fail "file name $name does not carry $version" ;;
		esac
	done
done

deb=$(one '*.deb' "$@")
tarball=$(one '*.tar.gz' "$@")
zip=$(one '*.zip' "$@")
installer=$(one '*-installer.exe' "$@")

# Debian package.
report "deb: Version field" "$(dpkg-deb -f "$deb" Version)"
dpkg-deb -x "$deb" "$work/deb"
changelog=$(find "$work/deb/usr/share/doc" -name changelog.gz)
zcat "$changelog" >"$work/changelog"
report "deb: changelog, newest entry" "$(dpkg-parsechangelog -l "$work/changelog" -S Version)"
linux_bundle="$work/deb/usr/lib/vst3/Brakmoor2_3.vst3"
mapfile -t shown < <(json_values Version "$linux_bundle/Contents/Resources/moduleinfo.json")
report "deb: moduleinfo.json (module, classes)" "${shown[@]}"
"$brakhost" info --json "$linux_bundle" >"$work/linux-factory.json"
mapfile -t shown < <(json_values version "$work/linux-factory.json")
report "deb: class records of the loaded module" "${shown[@]}"

# Tarball: the same bundle as the package.
mkdir -p "$work/tarball"
tar -xzf "$tarball" -C "$work/tarball"
diff -r "$linux_bundle" "$work/tarball"/*/Brakmoor2_3.vst3 >/dev/null ||
	fail "the tarball's bundle differs from the Debian package's"

# Zip (the bundle the installer installs, see check_installer.sh).
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
windows_bundle="$work/zip/Brakmoor2_3.vst3"
mapfile -t shown < <(json_values Version "$windows_bundle/Contents/Resources/moduleinfo.json")
report "zip: moduleinfo.json (module, classes)" "${shown[@]}"
mapfile -t shown < <(windres_versions "$windows_bundle/Contents/x86_64-win/Brakmoor2_3.vst3")
report "zip: module version resource" "${shown[@]}"

# Installer.
mapfile -t shown < <(windres_versions "$installer")
report "installer: version resource" "${shown[@]}"

if [ "$failures" -ne 0 ]; then
	echo "$failures place(s) disagree with the project version $version" >&2
	exit 1
fi
rm -rf "$work"
echo "versions: every place shows $version"
