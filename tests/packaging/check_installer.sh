#!/usr/bin/env bash
# The Windows installer as a studio deploys it, under Wine in a new prefix (a clean
# machine):
#   1. a plug-in of someone else is planted in the VST3 folder, and another product of
#      ours in our folder under Program Files; presets of another plug-in, of ours and of
#      someone else, in VST 3's shared preset folder under ProgramData;
#   2. silent install (/S), then again over it: the bundle is in
#      C:\Program Files\Common Files\VST3 and the factory presets in
#      C:\ProgramData\VST3 Presets\Orvane Audio\Brakmoor 2.3, byte for byte the zip's,
#      and Apps & features has its entry (name, publisher, version, size, uninstall
#      commands); the CLAP module, when the zip carries it, in Common Files\CLAP, the zip's;
#   3. the SDK's validator (its Windows build) passes on the installed bundle;
#   4. the entry's QuietUninstallString, run as a deployment tool runs it: bundle, entry
#      and our files are gone, and Program Files and ProgramData are again exactly as
#      before the install.
#   check_installer.sh INSTALLER.exe ZIP VALIDATOR.exe VERSION WORK_DIR
set -euo pipefail

installer="$(realpath "$1")"
zip="$(realpath "$2")"
validator="$(realpath "$3")"
version=$4
work=$5
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brakmoor2_3'
bundle_windows='C:\Program Files\Common Files\VST3\Brakmoor2_3.vst3'

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=wine
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
# Every program of the prefix has ended (the uninstaller hands over to a copy of itself).
settle() { "$wineserver" -w; }
trap '"$wineserver" -k 2>/dev/null || true' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$wine" wineboot -i >/dev/null 2>&1
settle
drive_c="$WINEPREFIX/drive_c"
program_files="$drive_c/Program Files"
bundle="$program_files/Common Files/VST3/Brakmoor2_3.vst3"
preset_root="$drive_c/ProgramData/VST3 Presets"
presets_below="VST3 Presets/Orvane Audio/Brakmoor 2.3"

# 1. What must survive the uninstall.
planted="$program_files/Common Files/VST3/Another Plugin.vst3/Contents/x86_64-win"
mkdir -p "$planted"
head -c 4096 /dev/urandom >"$planted/Another Plugin.vst3"
mkdir -p "$program_files/Orvane Audio/Another Product"
echo "another product of ours" >"$program_files/Orvane Audio/Another Product/readme.txt"
mkdir -p "$preset_root/Orvane Audio/Another Product" "$preset_root/Someone Else/Their Plugin"
echo "a preset of another product of ours" >"$preset_root/Orvane Audio/Another Product/Theirs.vstpreset"
echo "someone else's preset" >"$preset_root/Someone Else/Their Plugin/Theirs.vstpreset"
# Every folder and every file with its checksum, in both machine-wide folders we write to
# (Program Files and VST 3's shared preset folder).
snapshot() {
	local folder
	for folder in "$program_files" "$preset_root"; do
		cd "$folder"
		find . -type d | LC_ALL=C sort
		find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
		cd - >/dev/null
	done
}
snapshot >"$work/before.txt"

# 2. Silent install, twice: the second run installs over the first, whose uninstaller it
# runs first; what follows checks the result of both.
for run in first second; do
	status=0
	"$wine" "$installer" /S || status=$?
	settle
	[ "$status" -eq 0 ] || fail "the installer's $run run exited with $status"
done

mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
if [ -d "$bundle" ]; then
	diff -r "$work/zip/Brakmoor2_3.vst3" "$bundle" || fail "the installed bundle differs from the zip's"
else
	fail "no bundle at $bundle_windows"
fi
ls "$work/zip/$presets_below"/*.vstpreset >/dev/null 2>&1 || fail "the zip holds no factory presets"
diff -r "$work/zip/$presets_below" "$drive_c/ProgramData/$presets_below" ||
	fail "the installed presets differ from the zip's"
[ -f "$work/zip/INSTALL.txt" ] && grep -q 'C:\\ProgramData\\VST3 Presets' "$work/zip/INSTALL.txt" ||
	fail "the zip's INSTALL.txt does not say where the presets go"
clap_module="$program_files/Common Files/CLAP/Brakmoor2_3.clap"
if [ -f "$work/zip/Brakmoor2_3.clap" ]; then
	cmp "$work/zip/Brakmoor2_3.clap" "$clap_module" ||
		fail "the installed CLAP module differs from the zip's (or is missing)"
	# its editor's picture beside it, where the module looks for it
	[ -f "$work/zip/Brakmoor2_3.resources/background.png" ] ||
		fail "the zip has no Brakmoor2_3.resources/background.png beside the CLAP module"
	diff -r "$work/zip/Brakmoor2_3.resources" "${clap_module%.clap}.resources" ||
		fail "the installed CLAP resources differ from the zip's (or are missing)"
fi

# The entry as reg.exe shows it: "    Name    REG_TYPE    Value" lines.
query() { "$wine" reg query "$uninstall_key" 2>/dev/null | tr -d '\r'; }
value() { awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }' <<<"$entry"; }
entry=$(query) || true
printf '%s\n' "$entry"
uninstaller='C:\Program Files\Orvane Audio\Brakmoor 2.3\Uninstall.exe'
expect_value() { [ "$(value "$1")" = "$2" ] || fail "$1 is '$(value "$1")', not '$2'"; }
expect_value DisplayName "Brakmoor 2.3"
expect_value Publisher "Orvane Audio"
expect_value DisplayVersion "$version"
expect_value InstallLocation "$bundle_windows"
expect_value UninstallString "\"$uninstaller\""
expect_value QuietUninstallString "\"$uninstaller\" /S"
# EstimatedSize is in KiB: at least the size of the bundle's files.
size=$(value EstimatedSize)
bundle_kib=$(find "$work/zip/Brakmoor2_3.vst3" -type f -printf '%s\n' | awk '{ n += $1 } END { print int(n / 1024) }')
if [ -z "$size" ] || [ $((size)) -lt "$bundle_kib" ]; then
	fail "EstimatedSize is '$size', less than the bundle's $bundle_kib KiB"
fi
[ -f "$program_files/Orvane Audio/Brakmoor 2.3/Uninstall.exe" ] || fail "no uninstaller at $uninstaller"

# 3. The SDK's validator on the installed bundle, by its Windows path.
runner="$work/run-in-prefix"
printf '#!/bin/sh\nexec "%s" "$@"\n' "$wine" >"$runner"
chmod +x "$runner"
bash "$here/../validator/run_validator.sh" "$runner" "$validator" normal "$bundle_windows" ||
	fail "the validator failed on the installed bundle"
settle

# 4. Silent uninstall, by the entry's own command line.
quiet=$(value QuietUninstallString)
program=$(sed -E 's/^"([^"]*)".*/\1/' <<<"$quiet")
arguments=$(sed -E 's/^"[^"]*" *//' <<<"$quiet")
status=0
# shellcheck disable=SC2086 # the arguments as the command line gives them
"$wine" "$program" $arguments || status=$?
settle
[ "$status" -eq 0 ] || fail "the uninstaller exited with $status"
[ ! -e "$bundle" ] || fail "the bundle is still there after the uninstall"
[ ! -e "$clap_module" ] || fail "the CLAP module is still there after the uninstall"
[ ! -e "${clap_module%.clap}.resources" ] || fail "the CLAP resources are still there after the uninstall"
if query >/dev/null; then fail "the uninstall entry is still there"; fi
snapshot >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" ||
	fail "Program Files or ProgramData after the uninstall differs from before the install (above)"

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed; the prefix stays in $WINEPREFIX" >&2
	exit 1
fi
"$wineserver" -k 2>/dev/null || true
rm -rf "$work"
echo "windows installer: all checks passed"
