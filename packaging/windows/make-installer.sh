#!/usr/bin/env bash
# Builds the Windows installer with NSIS (makensis runs here natively); a warning of
# makensis fails the build.
#   make-installer.sh ZIP_FOLDER VERSION EULA NOTICES WORK_DIR OUTPUT.exe
# ZIP_FOLDER holds exactly what the zip holds: the VST 3 bundle Brakmoor2_3.vst3, the CLAP
# module Brakmoor2_3.clap with its Brakmoor2_3.resources folder and the factory presets under "VST3 Presets/<company>/<plug-in>". The installer takes those files
# unchanged and lists them once for installing and once for removing (installer.nsi): the
# bundle into the VST3 folder, the presets into VST 3's shared factory folder for Windows,
# %PROGRAMDATA%\VST3 Presets\<company>\<plug-in>.
set -euo pipefail

staged=$1
version=$2
eula=$3
notices=$4
work=$5
output=$6

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
staged="$(cd "$staged" && pwd)"
presets_below="VST3 Presets/Orvane Audio/Brakmoor 2.3"

rm -rf "$work"
mkdir -p "$work" "$(dirname "$output")"

# Windows shows text files with CRLF line ends.
sed 's/$/\r/' "$eula" >"$work/licence.txt"
sed 's/$/\r/' "$notices" >"$work/notices.txt"

# One folder's files: installed folder by folder under the NSIS path TARGET; removed file
# by file, then each folder deepest first, and a folder only if nothing else is left in it
# (another plug-in's files beside ours stay).
windows_path() { printf '%s' "$1" | tr / '\\'; }
install_lines() { # SOURCE TARGET
	(cd "$1" && find . -type f | LC_ALL=C sort) | while read -r file; do
		relative=${file#./}
		folder=$(dirname "$relative")
		target=$2
		[ "$folder" != . ] && target="$target\\$(windows_path "$folder")"
		printf 'SetOutPath "%s"\nFile "%s"\n' "$target" "$1/$relative"
	done
}
uninstall_lines() { # SOURCE TARGET
	(cd "$1" && find . -type f | LC_ALL=C sort) | while read -r file; do
		printf 'Delete "%s\\%s"\n' "$2" "$(windows_path "${file#./}")"
	done
	(cd "$1" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r folder; do
		printf 'RMDir "%s\\%s"\n' "$2" "$(windows_path "${folder#./}")"
	done
	printf 'RMDir "%s"\n' "$2"
}
{
	install_lines "$staged/Brakmoor2_3.vst3" '${BUNDLE_PATH}'
	install_lines "$staged/$presets_below" '${PRESETS_PATH}'
} >"$work/install-files.nsh"
{
	uninstall_lines "$staged/Brakmoor2_3.vst3" '${BUNDLE_PATH}'
	uninstall_lines "$staged/$presets_below" '${PRESETS_PATH}'
	# The company's and VST 3's preset folders, when nothing else is in them.
	printf 'RMDir "${PRESETS_COMPANY_PATH}"\nRMDir "${PRESETS_ROOT}"\n'
} >"$work/uninstall-files.nsh"

# The CLAP module, when the zip has it, goes to the CLAP hosts' folder, Common Files\CLAP.
clap=()
[ -f "$staged/Brakmoor2_3.clap" ] && clap=(-DCLAP_MODULE="$staged/Brakmoor2_3.clap"
	-DCLAP_RESOURCES="$staged/Brakmoor2_3.resources")

makensis -V2 -WX -NOCD "${clap[@]}" \
	-DVERSION="$version" \
	-DOUTFILE="$output" \
	-DEULA="$work/licence.txt" \
	-DNOTICES="$work/notices.txt" \
	-DINSTALL_FILES="$work/install-files.nsh" \
	-DUNINSTALL_FILES="$work/uninstall-files.nsh" \
	"$here/installer.nsi"
echo "make-installer: $output"
