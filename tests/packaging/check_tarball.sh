#!/usr/bin/env bash
# The tarball as a user takes it: one folder named as the tarball, holding the bundle,
# the install note, the licence and the notices, all owned by root. Then the install
# note's own commands for ~/.vst3 are run (in a private HOME), the plug-in is loaded from
# there by a host program, and the note's removal command takes it away again.
#   check_tarball.sh TARBALL BUNDLE_NAME ARCH_DIR WORK_DIR LOADER...
# ARCH_DIR is the bundle's module folder (x86_64-linux, aarch64-linux). LOADER is the
# command that loads the installed bundle, given as its last argument, and must print
# the plug-in's name: our host's `brakhost info`, or the SDK's validator (under qemu for
# a cross build).
# With BRAK_TARBALL_LV2_BUNDLE set to the LV2 bundle's name, the tarball must carry it
# too, with its UI, the note's commands must put it into ~/.lv2 (where lilv finds it) and
# take it away. With BRAK_TARBALL_PRESETS set to the folder of the build's factory presets,
# presets/ must hold exactly those files, byte for byte, and the note's commands must put
# them into ~/.vst3/presets/<company>/<plug-in>/ and take them away.
# With BRAK_TARBALL_CLAP_LOADER set to a command that loads a CLAP module given last (our
# CLAP host's render of the table), the tarball must carry the CLAP module and its
# resources, and the note's commands must put them into ~/.clap and take them away. With
# BRAK_TARBALL_STANDALONE=1, standalone/ must hold the JACK application (a program, mode
# 755) with its picture beside it, its desktop entry and icon, and the note must name it.
set -euo pipefail

tarball="$(realpath "$1")"
bundle_name=$2
arch_dir=$3
work=$4
shift 4
loader=("$@")
top=$(basename "$tarball" .tar.gz)
lv2_name=${BRAK_TARBALL_LV2_BUNDLE:-}
preset_dir=${BRAK_TARBALL_PRESETS:-}
installed_presets="$work/home/.vst3/presets/Orvane Audio/Brakmoor 2.3"
clap_loader=${BRAK_TARBALL_CLAP_LOADER:-}
clap_files=
[ -z "$clap_loader" ] || clap_files="Brakmoor2_3.clap Brakmoor2_3.resources/background.png"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

listing=$(tar -tvzf "$tarball")
printf '%s\n' "$listing"
while read -r mode owner size date time name; do
	[ "$owner" = root/root ] || fail "$name is owned by $owner"
	case "$name" in
		"$top"/ | "$top"/*) ;;
		*) fail "$name is outside the folder $top/" ;;
	esac
done <<<"$listing"
for expected in INSTALL.txt LICENCE.txt THIRD-PARTY-NOTICES.txt \
	"$bundle_name/Contents/$arch_dir/Brakmoor2_3.so" \
	"$bundle_name/Contents/Resources/moduleinfo.json" \
	"$bundle_name/Contents/Resources/background.png" \
	${lv2_name:+"$lv2_name/manifest.ttl" "$lv2_name/Brakmoor2_3.ttl" "$lv2_name/Brakmoor2_3.so"} \
	${lv2_name:+"$lv2_name/presets.ttl" "$lv2_name/Brakmoor2_3_ui.so" "$lv2_name/background.png"} \
	${BRAK_TARBALL_STANDALONE:+standalone/brakmoor2.3 standalone/background.png} \
	${BRAK_TARBALL_STANDALONE:+standalone/brakmoor2.3.desktop standalone/brakmoor2.3.png} \
	$clap_files; do
	grep -qE " $top/$expected\$" <<<"$listing" || fail "$top/$expected is missing"
done

rm -rf "$work"
mkdir -p "$work/home"
tar -xzf "$tarball" -C "$work"
note="$work/$top/INSTALL.txt"
if [ -n "${BRAK_TARBALL_STANDALONE:-}" ]; then
	grep -qE "^-rwxr-xr-x .* $top/standalone/brakmoor2.3\$" <<<"$listing" ||
		fail "standalone/brakmoor2.3 is not a program of mode 755"
	grep -q "standalone/brakmoor2.3" "$note" || fail "the install note does not name the application"
elif grep -q "@STANDALONE@\|standalone/" "$note"; then
	fail "the install note names an application the tarball does not carry"
fi

# The note's commands: the indented lines of its "For you alone" block, and the removal
# command after "To remove".
commands_after() {
	awk -v start="$1" '
		index($0, start) { on = 1; next }
		on && /^      [^ ]/ { sub(/^ +/, ""); print; got = 1; next }
		on && got && NF > 0 { exit }' "$note"
}
install_commands=$(commands_after "For you alone")
remove_commands=$(commands_after "To remove")
[ -n "$install_commands" ] || fail "the install note has no commands for ~/.vst3"
[ -n "$remove_commands" ] || fail "the install note has no removal command"
echo "install note, install: $install_commands"
echo "install note, remove:  $remove_commands"

installed="$work/home/.vst3/$bundle_name"
(cd "$work/$top" && HOME="$work/home" bash -euc "$install_commands")
if [ -f "$installed/Contents/$arch_dir/Brakmoor2_3.so" ]; then
	info=$("${loader[@]}" "$installed" 2>&1) || fail "${loader[*]} cannot load $installed: $info"
	grep -q "Brakmoor 2.3" <<<"$info" || fail "the loaded module does not describe Brakmoor 2.3"
else
	fail "the install note's commands did not put the bundle in ~/.vst3"
fi
if [ -n "$lv2_name" ]; then
	installed_lv2="$work/home/.lv2/$lv2_name"
	if [ -f "$installed_lv2/Brakmoor2_3.so" ]; then
		LV2_PATH="$work/home/.lv2" lv2ls | grep -q "brakmoor2_3" ||
			fail "lilv does not find the LV2 plug-in in ~/.lv2"
	else
		fail "the install note's commands did not put the LV2 bundle in ~/.lv2"
	fi
fi
if [ -n "$clap_loader" ]; then
	installed_clap="$work/home/.clap/Brakmoor2_3.clap"
	if [ -f "$installed_clap" ] && [ -f "$work/home/.clap/Brakmoor2_3.resources/background.png" ]; then
		clap_info=$($clap_loader "$installed_clap" 2>&1) ||
			fail "$clap_loader cannot load $installed_clap: $clap_info"
	else
		fail "the install note's commands did not put the CLAP module and its resources in ~/.clap"
	fi
fi
if [ -n "$preset_dir" ]; then
	shipped=$(cd "$work/$top/presets" 2>/dev/null && ls | LC_ALL=C sort)
	expected=$(cd "$preset_dir" && ls -- *.vstpreset | LC_ALL=C sort)
	[ -n "$expected" ] || fail "no factory presets in $preset_dir"
	[ "$shipped" = "$expected" ] || fail "presets/ holds [$shipped], not [$expected]"
	while IFS= read -r preset; do
		[ -n "$preset" ] || continue
		cmp -s "$preset_dir/$preset" "$installed_presets/$preset" ||
			fail "the install note's commands did not put $preset in ~/.vst3/presets (or it differs)"
	done <<<"$expected"
fi
(cd "$work" && HOME="$work/home" bash -euc "$remove_commands")
[ -z "$preset_dir" ] || [ ! -e "$installed_presets" ] ||
	fail "the install note's removal command left $installed_presets"
[ -z "$clap_loader" ] || [ ! -e "$work/home/.clap/Brakmoor2_3.clap" ] ||
	fail "the install note's removal command left ~/.clap/Brakmoor2_3.clap"
[ -z "$clap_loader" ] || [ ! -e "$work/home/.clap/Brakmoor2_3.resources" ] ||
	fail "the install note's removal command left ~/.clap/Brakmoor2_3.resources"
[ ! -e "$installed" ] || fail "the install note's removal command left $installed"
[ -z "$lv2_name" ] || [ ! -e "$installed_lv2" ] ||
	fail "the install note's removal command left $installed_lv2"

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed" >&2
	exit 1
fi
rm -rf "$work"
echo "tarball: all checks passed"
