#!/usr/bin/env bash
# Builds the Windows installer with NSIS (makensis runs here natively); a warning of
# makensis fails the build.
#   make-installer.sh BUNDLE VERSION EULA NOTICES WORK_DIR OUTPUT.exe
# BUNDLE is the Windows bundle exactly as the zip holds it: the installer takes its files
# unchanged, and lists them once for installing and once for removing (installer.nsi).
set -euo pipefail

bundle=$1
version=$2
eula=$3
notices=$4
work=$5
output=$6

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bundle="$(cd "$bundle" && pwd)"

rm -rf "$work"
mkdir -p "$work" "$(dirname "$output")"

# Windows shows text files with CRLF line ends.
sed 's/$/\r/' "$eula" >"$work/licence.txt"
sed 's/$/\r/' "$notices" >"$work/notices.txt"

# The bundle's files: installed folder by folder; removed file by file, then each folder
# deepest first, and a folder only if nothing else is left in it.
windows_path() { printf '%s' "$1" | tr / '\\'; }
{
	(cd "$bundle" && find . -type f | LC_ALL=C sort) | while read -r file; do
		relative=${file#./}
		folder=$(dirname "$relative")
		target='${BUNDLE_PATH}'
		[ "$folder" != . ] && target="$target\\$(windows_path "$folder")"
		printf 'SetOutPath "%s"\nFile "%s"\n' "$target" "$bundle/$relative"
	done
} >"$work/install-files.nsh"
{
	(cd "$bundle" && find . -type f | LC_ALL=C sort) | while read -r file; do
		printf 'Delete "${BUNDLE_PATH}\\%s"\n' "$(windows_path "${file#./}")"
	done
	(cd "$bundle" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r folder; do
		printf 'RMDir "${BUNDLE_PATH}\\%s"\n' "$(windows_path "${folder#./}")"
	done
	printf 'RMDir "${BUNDLE_PATH}"\n'
} >"$work/uninstall-files.nsh"

# The CLAP module, when given, goes to the CLAP hosts' folder beside the bundle.
clap=()
[ -n "${BRAK_CLAP_MODULE:-}" ] && clap=(-DCLAP_MODULE="$(realpath "$BRAK_CLAP_MODULE")")

makensis -V2 -WX -NOCD "${clap[@]}" \
	-DVERSION="$version" \
	-DOUTFILE="$output" \
	-DEULA="$work/licence.txt" \
	-DNOTICES="$work/notices.txt" \
	-DINSTALL_FILES="$work/install-files.nsh" \
	-DUNINSTALL_FILES="$work/uninstall-files.nsh" \
	"$here/installer.nsi"
echo "make-installer: $output"
