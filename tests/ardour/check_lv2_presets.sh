#!/usr/bin/env bash
# The LV2 build's factory presets in a real DAW: Ardour 7, headless. Ardour must offer
# every preset of the table by its name, and applying one (as its preset menu does) must
# set every port to the value the preset holds as lilv reads it (brak_lv2render
# preset-values). Everything Ardour writes stays in a temporary folder.
#   check_lv2_presets.sh LV2RENDER LV2_BUNDLE PRESET_TABLE
set -euo pipefail

lv2render="$1"; bundle="$(realpath "$2")"; table="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/brak-ardour-presets.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
       XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME" "$work/lv2"
# the bundle alone on LV2_PATH, beside Debian's vocabularies
export LV2_PATH="$work/lv2:/usr/lib/lv2"
cp -r "$bundle" "$work/lv2/"
BRAK_ARDOUR_LV2_URI="$(sed -n 's/^<\([a-z]*:[^>]*\)>$/\1/p' "$bundle/manifest.ttl" | head -n 1)"
export BRAK_ARDOUR_LV2_URI

args=()
count=0
while IFS= read -r name; do
	values="$("$lv2render" preset-values "$bundle" "$name")"
	[ -n "$values" ] || { echo "FAIL: the bundle has no values for the preset $name" >&2; exit 1; }
	args+=("@$name")
	while IFS= read -r line; do args+=("$line"); done <<<"$values"
	count=$((count + 1))
done < <(sed -n 's/^[[:space:]]*\[\(.*\)\][[:space:]]*$/\1/p' "$table")
[ "$count" -gt 0 ] || { echo "FAIL: no preset in $table" >&2; exit 1; }

ardour7-lua "$here/lv2_presets.lua" "$work/session" brak "${args[@]}"
echo "ardour LV2 presets: the $count presets of the table offered and applied"
