#!/usr/bin/env bash
# The Debian package as apt and lintian see it:
#   - its files: the bundle under /usr/lib/vst3 (and, when LV2_BUNDLE_NAME is given, the
#     LV2 bundle under /usr/lib/lv2), the factory presets in VST 3's shared factory folder
#     /usr/share/vst3/presets/<company>/<plug-in>/ (exactly the files of PRESET_DIR, byte
#     for byte), copyright and changelog, nothing else, all owned by root;
#   - it takes the place of the package's earlier name (Provides, Replaces, Breaks);
#   - its Depends names the package of every library the modules link (the list comes
#     from dpkg-shlibdeps; this checks it against the modules, library by library);
#   - with BRAK_DEB_STANDALONE=1, the JACK application: /usr/bin/brakmoor2.3 (a program,
#     mode 755), its picture in /usr/share/brakmoor2.3, its desktop entry (in the menu's
#     audio category), icon and manual page;
#   - lintian reports no error and no warning (its informational notes are shown).
#   check_deb.sh PACKAGE.deb PACKAGE_NAME PRESET_DIR [LV2_BUNDLE_NAME]
# With BRAK_DEB_CLAP set, the CLAP module and its resources folder must be under
# /usr/lib/clap too, and its libraries are checked with the others.
set -euo pipefail

deb=$1
package=$2
preset_dir=$3
lv2_name=${4:-}
work="$(mktemp -d "${TMPDIR:-/tmp}/brak-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

bundle=usr/lib/vst3/Brakmoor2_3.vst3
doc=usr/share/doc/$package
presets="usr/share/vst3/presets/Orvane Audio/Brakmoor 2.3"
lv2=
[ -z "$lv2_name" ] || lv2=usr/lib/lv2/$lv2_name
clap=
[ -z "${BRAK_DEB_CLAP:-}" ] || clap=usr/lib/clap
standalone=${BRAK_DEB_STANDALONE:-}
icons=usr/share/icons/hicolor/128x128/apps
standalone_files=(usr/bin/brakmoor2.3 usr/share/brakmoor2.3/background.png
	usr/share/applications/brakmoor2.3.desktop "$icons/brakmoor2.3.png"
	usr/share/man/man1/brakmoor2.3.1.gz)

# Fields.
old_name=brakmoor2.3-vst3
for field in "Package=$package" "Architecture=amd64" \
	"Provides=$old_name (= $(dpkg-deb -f "$deb" Version))" \
	"Replaces=$old_name (<< 1.0.0.1~)" "Breaks=$old_name (<< 1.0.0.1~)"; do
	actual=$(dpkg-deb -f "$deb" "${field%%=*}")
	[ "$actual" = "${field#*=}" ] || fail "${field%%=*} is '$actual', not '${field#*=}'"
done

# Files: every entry in the bundle or the documentation folder (or a folder above
# them), owned by root; and the files a host and Debian need are there.
contents=$(dpkg-deb --contents "$deb")
printf '%s\n' "$contents"
while read -r mode owner size date time name; do
	name=${name#./}
	name=${name%/}
	[ "$owner" = root/root ] || fail "$name is owned by $owner"
	case "$name" in
		"" | usr | usr/lib | usr/lib/vst3 | usr/share | usr/share/doc) ;;
		usr/share/vst3 | usr/share/vst3/presets | "usr/share/vst3/presets/Orvane Audio") ;;
		"$presets" | "$presets"/*.vstpreset) ;;
		"$bundle" | "$bundle"/* | "$doc" | "$doc"/*) ;;
		usr/lib/lv2 | "$lv2" | "$lv2"/*) [ -n "$lv2" ] || fail "unexpected entry /$name" ;;
		usr/lib/clap | usr/lib/clap/Brakmoor2_3.clap | usr/lib/clap/Brakmoor2_3.resources | \
			usr/lib/clap/Brakmoor2_3.resources/background.png)
			[ -n "$clap" ] || fail "unexpected entry /$name" ;;
		usr/bin | usr/bin/brakmoor2.3 | usr/share/brakmoor2.3 | usr/share/brakmoor2.3/background.png | \
			usr/share/applications | usr/share/applications/brakmoor2.3.desktop | \
			usr/share/icons | usr/share/icons/hicolor | usr/share/icons/hicolor/128x128 | \
			"$icons" | "$icons/brakmoor2.3.png" | usr/share/man | usr/share/man/man1 | \
			usr/share/man/man1/brakmoor2.3.1.gz)
			[ -n "$standalone" ] || fail "unexpected entry /$name"
			[ "$name" != usr/bin/brakmoor2.3 ] || [ "$mode" = -rwxr-xr-x ] ||
				fail "/$name has mode $mode, not -rwxr-xr-x" ;;
		*) fail "unexpected entry /$name" ;;
	esac
done <<<"$contents"
names=$(printf '%s\n' "$contents" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
for expected in "$bundle/Contents/x86_64-linux/Brakmoor2_3.so" \
	"$bundle/Contents/Resources/moduleinfo.json" "$bundle/Contents/Resources/background.png" \
	"$doc/copyright" "$doc/changelog.gz" \
	${lv2:+"$lv2/manifest.ttl" "$lv2/Brakmoor2_3.ttl" "$lv2/presets.ttl" "$lv2/Brakmoor2_3.so"} \
	${clap:+"$clap/Brakmoor2_3.clap" "$clap/Brakmoor2_3.resources/background.png"} \
	${standalone:+"${standalone_files[@]}"}; do
	grep -qxF "./$expected" <<<"$names" || fail "/$expected is missing"
done

# Depends: the package that provides each library the module needs must be listed.
dpkg-deb -x "$deb" "$work/root"

# The factory presets: exactly the build's, byte for byte.
shipped=$(cd "$work/root/$presets" 2>/dev/null && ls | LC_ALL=C sort)
expected=$(cd "$preset_dir" && ls -- *.vstpreset | LC_ALL=C sort)
[ -n "$expected" ] || fail "no factory presets in $preset_dir"
[ "$shipped" = "$expected" ] || fail "/$presets holds [$shipped], not [$expected]"
while IFS= read -r preset; do
	[ -z "$preset" ] || cmp -s "$preset_dir/$preset" "$work/root/$presets/$preset" ||
		fail "/$presets/$preset differs from the build's"
done <<<"$expected"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
listed=" $(printf '%s' "$depends" | sed -E 's/\([^)]*\)//g; s/[,|]/ /g') "
needed=$(objdump -p "$work/root/$bundle/Contents/x86_64-linux/Brakmoor2_3.so" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$needed" ] || fail "the module names no library"
if [ -n "$lv2" ]; then
	needed_lv2=$(objdump -p "$work/root/$lv2/Brakmoor2_3.so" | awk '$1 == "NEEDED" { print $2 }')
	[ -n "$needed_lv2" ] || fail "the LV2 module names no library"
	# the editor's UI module, in the builds that make it
	if [ -f "$work/root/$lv2/Brakmoor2_3_ui.so" ]; then
		needed_lv2="$needed_lv2 $(objdump -p "$work/root/$lv2/Brakmoor2_3_ui.so" | awk '$1 == "NEEDED" { print $2 }')"
	fi
	needed=$(printf '%s\n' $needed $needed_lv2 | LC_ALL=C sort -u)
fi
if [ -n "$clap" ]; then
	needed_clap=$(objdump -p "$work/root/$clap/Brakmoor2_3.clap" | awk '$1 == "NEEDED" { print $2 }')
	[ -n "$needed_clap" ] || fail "the CLAP module names no library"
	needed=$(printf '%s\n' $needed $needed_clap | LC_ALL=C sort -u)
fi
if [ -n "$standalone" ]; then
	needed_app=$(objdump -p "$work/root/usr/bin/brakmoor2.3" | awk '$1 == "NEEDED" { print $2 }')
	grep -qx "libjack.so.0" <<<"$needed_app" || fail "the application does not link libjack.so.0"
	needed=$(printf '%s\n' $needed $needed_app | LC_ALL=C sort -u)
	desktop=$work/root/usr/share/applications/brakmoor2.3.desktop
	grep -qx "Exec=brakmoor2.3" "$desktop" && grep -q "^Categories=.*Audio;" "$desktop" ||
		fail "the desktop entry does not start brakmoor2.3 from the audio menu"
	if command -v desktop-file-validate >/dev/null; then
		desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
	fi
fi
for library in $needed; do
	# The amd64 library: the one in the multiarch folder (not a 32-bit copy elsewhere).
	owner=$(dpkg -S "x86_64-linux-gnu/$library" 2>/dev/null |
		awk -v lib="/$library" 'substr($NF, length($NF) - length(lib) + 1) == lib { sub(/:.*/, "", $1); print $1; exit }' || true)
	if [ -z "$owner" ]; then
		fail "no installed package provides $library"
	elif [[ "$listed" != *" $owner "* ]]; then
		fail "$library comes from $owner, which Depends does not name"
	fi
done

# lintian, with its informational notes: no error, no warning.
lintian_output=$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1) || true
printf '%s\n' "$lintian_output"
while read -r kind _ tag _; do
	case "$kind" in
		E: | W:) fail "lintian ${kind%:}: $tag" ;;
	esac
done <<<"$lintian_output"

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed" >&2
	exit 1
fi
echo "debian package: all checks passed"
