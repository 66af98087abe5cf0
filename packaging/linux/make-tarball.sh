#!/usr/bin/env bash
# Packs the Linux bundle for people who install by hand: one folder named after the
# release, holding the bundle, the install note, the licence and the notices.
#   make-tarball.sh BUNDLE EULA NOTICES WORK_DIR OUTPUT.tar.gz
# The folder inside is named as the tarball (which carries the version).
# Files are stored with root as owner and, with SOURCE_DATE_EPOCH set, its date, so that
# the same sources give the same tarball.
set -euo pipefail

bundle=$1
eula=$2
notices=$3
work=$4
output=$5

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top=$(basename "$output" .tar.gz)

rm -rf "$work"
mkdir -p "$work/$top"
cp -R "$bundle" "$work/$top/"
cp "$here/INSTALL.txt" "$work/$top/INSTALL.txt"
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
