#!/usr/bin/env bash
# Packs the Linux downloads for people who install by hand: one folder named after the
# release, holding the bundles, the factory presets, the install note, the licence and the
# notices.
#   make-tarball.sh BUNDLE ARCH_DIR EULA NOTICES WORK_DIR OUTPUT.tar.gz [--lv2 LV2_BUNDLE]
#                   [--clap CLAP_DIR] [--standalone STANDALONE_DIR] [--presets PRESET_DIR]
# ARCH_DIR is the bundle's module folder (x86_64-linux, aarch64-linux); the install note
# names its processor. LV2_BUNDLE, the LV2 build as shipped, goes beside the VST 3 bundle,
# and the note's lines marked @LV2@ with it (without it, they are left out). The factory
# presets (PRESET_DIR/*.vstpreset) go to presets/, and the note's @PRESETS@ lines with them.
# STANDALONE_DIR, the JACK application as shipped, goes to standalone/ (the program with its
# picture beside it, where it looks first, the desktop entry, icon and manual page), and the
# note's @STANDALONE@ lines with it.
# The folder inside is named as the tarball (which carries the version).
# CLAP_DIR (--clap), the folder of the CLAP module as shipped and its resources: both go
# beside the bundles, and the note's lines marked @CLAP@ with them.
# Files are stored with root as owner and, with SOURCE_DATE_EPOCH set, its date, so that
# the same sources give the same tarball.
set -euo pipefail

bundle=$1
arch_dir=$2
eula=$3
notices=$4
work=$5
output=$6
shift 6
lv2_bundle=
clap_dir=
standalone_dir=
preset_dir=
while [ "$#" -gt 0 ]; do
	case "$1" in
		--lv2) lv2_bundle=$2 ;;
		--clap) clap_dir=$2 ;;
		--standalone) standalone_dir=$2 ;;
		--presets) preset_dir=$2 ;;
		*) echo "make-tarball: unknown option $1" >&2; exit 2 ;;
	esac
	shift 2
done

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top=$(basename "$output" .tar.gz)

rm -rf "$work"
mkdir -p "$work/$top"
cp -R "$bundle" "$work/$top/"
lv2_lines='/^@LV2@/d'
if [ -n "$lv2_bundle" ]; then
	cp -R "$lv2_bundle" "$work/$top/"
	lv2_lines='s/^@LV2@//'
fi
clap_lines='/^@CLAP@/d'
if [ -n "$clap_dir" ]; then
	cp -R "$clap_dir"/. "$work/$top/"
	clap_lines='s/^@CLAP@//'
fi
standalone_lines='/^@STANDALONE@/d'
if [ -n "$standalone_dir" ]; then
	mkdir -p "$work/$top/standalone"
	cp "$standalone_dir"/* "$work/$top/standalone/"
	standalone_lines='s/^@STANDALONE@//'
fi
preset_lines='/^@PRESETS@/d'
if [ -n "$preset_dir" ]; then
	mkdir -p "$work/$top/presets"
	cp "$preset_dir"/*.vstpreset "$work/$top/presets/"
	preset_lines='s/^@PRESETS@//'
fi
# The note's title names the processor, underlined to its length.
processor=${arch_dir%-linux}
title="Brakmoor 2.3 for Linux ($processor), by Orvane Audio"
{
	printf '%s\n' "$title"
	printf '%*s\n' "${#title}" '' | tr ' ' '='
	tail -n +3 "$here/INSTALL.txt" | sed -e "$lv2_lines" -e "$clap_lines" -e "$standalone_lines" -e "$preset_lines"
} >"$work/$top/INSTALL.txt"
cp "$eula" "$work/$top/LICENCE.txt"
cp "$notices" "$work/$top/THIRD-PARTY-NOTICES.txt"
find "$work/$top" -type d -exec chmod 0755 {} +
find "$work/$top" -type f -exec chmod 0644 {} +
[ -z "$standalone_dir" ] || chmod 0755 "$work/$top/standalone/brakmoor2.3"

mtime=()
[ -n "${SOURCE_DATE_EPOCH:-}" ] && mtime=(--mtime="@$SOURCE_DATE_EPOCH")
mkdir -p "$(dirname "$output")"
tar -C "$work" --sort=name --owner=root:0 --group=root:0 "${mtime[@]}" -cf - "$top" |
	gzip -9n >"$output"
echo "make-tarball: $output"
