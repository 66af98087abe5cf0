#!/usr/bin/env bash
# Packs the Linux bundle for people who install by hand: one folder named after the
# release, holding the bundle, the install note, the licence and the notices.
#   make-tarball.sh BUNDLE ARCH_DIR EULA NOTICES WORK_DIR OUTPUT.tar.gz [LV2_BUNDLE]
# ARCH_DIR is the bundle's module folder (x86_64-linux, aarch64-linux); the install note
# names its processor. LV2_BUNDLE, the LV2 build as shipped, goes beside the VST 3 bundle,
# and the note's lines marked @LV2@ with it (without it, they are left out). The folder inside is named as the tarball (which carries the
# version).
# With BRAK_SHIPPED_CLAP set (the folder of the CLAP module as shipped and its resources),
# both go beside the bundles, and the note's lines marked @CLAP@ with them.
# Files are stored with root as owner and, with SOURCE_DATE_EPOCH set, its date, so that
# the same sources give the same tarball.
set -euo pipefail

bundle=$1
arch_dir=$2
eula=$3
notices=$4
work=$5
output=$6
lv2_bundle=${7:-}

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
if [ -n "${BRAK_SHIPPED_CLAP:-}" ]; then
	cp -R "$BRAK_SHIPPED_CLAP"/. "$work/$top/"
	clap_lines='s/^@CLAP@//'
fi
# The note's title names the processor, underlined to its length.
processor=${arch_dir%-linux}
title="Brakmoor 2.3 for Linux ($processor), by Orvane Audio"
{
	printf '%s\n' "$title"
	printf '%*s\n' "${#title}" '' | tr ' ' '='
	tail -n +3 "$here/INSTALL.txt" | sed -e "$lv2_lines" -e "$clap_lines"
} >"$work/$top/INSTALL.txt"
cp "$eula" "$work/$top/LICENCE.txt"
cp "$notices" "$work/$top/THIRD-PARTY-NOTICES.txt"
find "$work/$top" -type d -exec chmod 0755 {} +
find "$work/$top" -type f -exec chmod 0644 {} +

mtime=()
[ -n "${SOURCE_DATE_EPOCH:-}" ] && mtime=(--mtime="@$SOURCE_DATE_EPOCH")
mkdir -p "$(dirname "$output")"
tar -C "$work" --sort=name --owner=root:0 --group=root:0 "${mtime[@]}" -cf - "$top" |
	gzip -9n >"$output"
echo "make-tarball: $output"
