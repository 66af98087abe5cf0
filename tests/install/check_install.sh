#!/usr/bin/env bash
# What `cmake --install` puts into a user's plug-in folders, as a host then finds it: the
# install is staged under a work folder (DESTDIR), and from there
#   - our host loads the VST 3 bundle from ~/.vst3,
#   - the factory presets lie in ~/.vst3/presets/<company>/<plug-in>/, byte for byte the
#     build's,
#   - lilv finds the LV2 plug-in in ~/.lv2 and lv2info describes it with its UI, its ports
#     and the factory presets of the table,
#   - our CLAP host loads the CLAP module from ~/.clap and renders through it,
#   - the standalone application, where the build makes one, runs from ~/.local/bin and
#     finds its picture in ~/.local/share/brakmoor2.3, with its desktop entry and icon,
# and an incomplete bundle in the build stops the install with an error instead of
# landing in the user's folders.
#   check_install.sh BUILD_DIR BRAKHOST PRESET_DIR PRESET_TABLE WORK_DIR [CLAPRENDER]
set -euo pipefail

build="$(realpath "$1")"
brakhost=$2
preset_dir=$3
preset_table=$4
work=$5
claprender=${6:-}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
uri=https://orvane-audio.example/plugins/brakmoor2_3

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
DESTDIR="$work/root" cmake --install "$build" >"$work/install.log" 2>&1 ||
	{ cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
home="$work/root$HOME"

vst3="$home/.vst3/Brakmoor2_3.vst3"
info=$("$brakhost" info "$vst3" 2>&1) || fail "brakhost cannot load $vst3: $info"
grep -q "Brakmoor 2.3" <<<"$info" || fail "the installed VST 3 bundle does not describe Brakmoor 2.3"
echo "VST 3: $vst3 loads"

presets="$home/.vst3/presets/Orvane Audio/Brakmoor 2.3"
expected=$(cd "$preset_dir" && ls -- *.vstpreset | LC_ALL=C sort)
installed=$(cd "$presets" 2>/dev/null && ls | LC_ALL=C sort) || true
[ -n "$expected" ] && [ "$installed" = "$expected" ] ||
	fail "$presets holds [$installed], not [$expected]"
while IFS= read -r preset; do
	[ -z "$preset" ] || cmp -s "$preset_dir/$preset" "$presets/$preset" || fail "$preset differs"
done <<<"$expected"
echo "presets: $(wc -l <<<"$installed") in $presets"

lv2="$home/.lv2"
LV2_PATH="$lv2" lv2ls | grep -qxF "$uri" || fail "lilv does not find $uri in $lv2"
lv2_info=$(LV2_PATH="$lv2" lv2info "$uri" 2>&1) || fail "lv2info: $lv2_info"
grep -q "Brakmoor2_3_ui.so" <<<"$lv2_info" || fail "lv2info shows no UI of the installed bundle"
bash "$here/../lv2/check_lv2info.sh" "$lv2/Brakmoor2_3.lv2" "$uri" "$preset_table" ||
	fail "lv2info's ports or presets of the installed bundle"
echo "LV2: $uri found in $lv2"

if [ -n "$claprender" ]; then
	clap="$home/.clap/Brakmoor2_3.clap"
	clap_output=$("$claprender" inside "$clap" 2>&1) || fail "our CLAP host cannot run $clap: $clap_output"
	echo "CLAP: $clap runs"
fi

if [ -x "$build/standalone/brakmoor2.3" ]; then
	app="$home/.local/bin/brakmoor2.3"
	version=$("$app" --version 2>&1) || fail "$app does not run: $version"
	grep -q "^Brakmoor 2.3 " <<<"$version" || fail "$app --version says: $version"
	for file in share/brakmoor2.3/background.png share/applications/brakmoor2.3.desktop \
		share/icons/hicolor/128x128/apps/brakmoor2.3.png; do
		[ -f "$home/.local/$file" ] || fail "~/.local/$file is not installed"
	done
	echo "standalone: $app runs ($version)"
fi

# An incomplete bundle: the LV2 bundle's own install rules, pointed at a copy of the bundle
# that lacks its module, must fail and install nothing.
partial="$work/partial/Brakmoor2_3.lv2"
mkdir -p "$(dirname "$partial")"
cp -a "$build/LV2/Brakmoor2_3.lv2" "$partial"
rm "$partial/Brakmoor2_3.so"
sed "s|$build/LV2/Brakmoor2_3.lv2|$partial|g" "$build/source/lv2/cmake_install.cmake" \
	>"$work/partial/cmake_install.cmake"
if DESTDIR="$work/partial-root" cmake -P "$work/partial/cmake_install.cmake" >"$work/partial.log" 2>&1; then
	fail "the install of an LV2 bundle without its module went through"
else
	grep -q "Brakmoor2_3.lv2 is not built completely (no Brakmoor2_3.so)" "$work/partial.log" ||
		{ cat "$work/partial.log" >&2; fail "the refused install does not say what is missing"; }
fi
[ ! -e "$work/partial-root" ] || fail "the refused install wrote $(find "$work/partial-root" -type f | head -1)"
echo "an incomplete bundle: install refused"

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed" >&2
	exit 1
fi
rm -rf "$work"
echo "install: all checks passed"
