#!/usr/bin/env bash
# Builds the Debian package of every format the build makes, with the standard Debian
# tools: the dependencies come from dpkg-shlibdeps on the modules themselves, the package
# from dpkg-deb.
#   make-deb.sh BUNDLE PACKAGE VERSION EULA NOTICES WORK_DIR OUTPUT.deb [--lv2 LV2_BUNDLE]
#               [--clap CLAP_DIR] [--standalone STANDALONE_DIR] [--presets PRESET_DIR]
# BUNDLE is the VST 3 bundle as shipped (the module stripped); it goes to /usr/lib/vst3, the
# system-wide folder that Linux VST 3 hosts scan after ~/.vst3. LV2_BUNDLE, the LV2 build
# as shipped, goes to /usr/lib/lv2, where LV2 hosts look after ~/.lv2. The factory presets
# (PRESET_DIR/*.vstpreset) go to the shared factory folder VST 3 hosts read on Linux,
# /usr/share/vst3/presets/<company>/<plug-in>/. CLAP_DIR, the folder of the CLAP module as
# shipped (Brakmoor2_3.clap and its resources folder), goes to /usr/lib/clap, where CLAP
# hosts look after ~/.clap. STANDALONE_DIR holds the JACK application as shipped
# (brakmoor2.3, background.png, brakmoor2.3.desktop, brakmoor2.3.png and the manual page
# brakmoor2.3.1): the program goes to /usr/bin, its picture to /usr/share/brakmoor2.3
# (where it looks from /usr/bin), the desktop entry and the icon where desktops find them,
# so the menu lists it under audio. SOURCE_DATE_EPOCH, when set, dates every
# file, so that the same sources give the same package.
set -euo pipefail

bundle=$1
package=$2
version=$3
eula=$4
notices=$5
work=$6
output=$7
shift 7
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
		*) echo "make-deb: unknown option $1" >&2; exit 2 ;;
	esac
	shift 2
done

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bundle_name=$(basename "$bundle")

# The changelog's newest entry must be this package and this release: a version bump
# without an entry would ship a changelog that says nothing of it.
changelog="$(dpkg-parsechangelog -l "$here/changelog" -S Source) $(dpkg-parsechangelog -l "$here/changelog" -S Version)"
if [ "$changelog" != "$package $version" ]; then
	echo "make-deb: packaging/debian/changelog starts with $changelog, not $package $version:" \
		"add an entry for this release" >&2
	exit 1
fi

# The package tree, laid out as dpkg-shlibdeps expects it (debian/PACKAGE/...).
rm -rf "$work"
root="$work/debian/$package"
mkdir -p "$root/DEBIAN" "$root/usr/lib/vst3" "$root/usr/share/doc/$package"
cp -R "$bundle" "$root/usr/lib/vst3/"
# The description names the formats shipped; its lines marked @LV2@ are the LV2 build's.
formats="VST 3"
format_phrase="VST 3 format"
lv2_lines='/^@LV2@/d'
if [ -n "$lv2_bundle" ]; then
	mkdir -p "$root/usr/lib/lv2"
	cp -R "$lv2_bundle" "$root/usr/lib/lv2/"
	formats="VST 3 and LV2"
	format_phrase="VST 3 and LV2 formats"
	lv2_lines='s|^@LV2@||'
fi
clap_lines='/^@CLAP@/d'
if [ -n "$clap_dir" ]; then
	mkdir -p "$root/usr/lib/clap"
	cp -R "$clap_dir"/. "$root/usr/lib/clap/"
	formats="${formats/ and /, } and CLAP"
	format_phrase="${formats} formats"
	clap_lines='s|^@CLAP@||'
fi
if [ -n "$preset_dir" ]; then
	presets="$root/usr/share/vst3/presets/Orvane Audio/Brakmoor 2.3"
	mkdir -p "$presets"
	cp "$preset_dir"/*.vstpreset "$presets/"
fi
standalone_lines='/^@STANDALONE@/d'
if [ -n "$standalone_dir" ]; then
	mkdir -p "$root/usr/bin" "$root/usr/share/brakmoor2.3" "$root/usr/share/applications" \
		"$root/usr/share/icons/hicolor/128x128/apps" "$root/usr/share/man/man1"
	cp "$standalone_dir/brakmoor2.3" "$root/usr/bin/"
	cp "$standalone_dir/background.png" "$root/usr/share/brakmoor2.3/"
	cp "$standalone_dir/brakmoor2.3.desktop" "$root/usr/share/applications/"
	cp "$standalone_dir/brakmoor2.3.png" "$root/usr/share/icons/hicolor/128x128/apps/"
	gzip -9n <"$standalone_dir/brakmoor2.3.1" >"$root/usr/share/man/man1/brakmoor2.3.1.gz"
	standalone_lines='s|^@STANDALONE@||'
fi
# Policy modes: folders 755, files 644 (a shared object is not a program), programs 755.
find "$root/usr" -type d -exec chmod 0755 {} +
find "$root/usr" -type f -exec chmod 0644 {} +
[ ! -d "$root/usr/bin" ] || chmod 0755 "$root/usr/bin"/*

doc="$root/usr/share/doc/$package"
gzip -9n <"$here/changelog" >"$doc/changelog.gz"
{
	echo "Brakmoor 2.3 by Orvane Audio, packaged by Orvane Audio <support@orvane-audio.example>."
	echo
	echo "Copyright (c) 2026 Orvane Audio. All rights reserved."
	echo "The plug-in is licensed under the end-user licence below. It contains components"
	echo "of other authors under their own licences, listed after it."
	echo
	echo "------------------------------------------------------------------------------"
	echo
	cat "$eula"
	echo
	echo "------------------------------------------------------------------------------"
	echo
	cat "$notices"
} >"$doc/copyright"
chmod 0644 "$doc/changelog.gz" "$doc/copyright"

# The dependencies of the modules, worked out from the libraries they link and the
# versions of their symbols that they use.
modules=()
while IFS= read -r module; do
	modules+=(-e"${module#"$work"/}")
done < <({ find "$root/usr/lib" \( -name '*.so' -o -name '*.clap' \) -type f; [ ! -d "$root/usr/bin" ] ||
	find "$root/usr/bin" -type f; } | LC_ALL=C sort)
mkdir -p "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: amd64\n' "$package" "$package" \
	>"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${modules[@]}" | sed -n 's/^shlibs:Depends=//p')
if [ -z "$depends" ]; then
	echo "make-deb: dpkg-shlibdeps found no dependency for ${modules[*]}" >&2
	exit 1
fi

# An alternative in Depends (JACK's library: libjack-jackd2-0 | libjack-0.125) holds the
# character the substitution below is delimited with.
depends_text=${depends//|/\\|}
installed_size=$(du -sk --apparent-size "$root/usr" | cut -f1)
sed -e "s|@PACKAGE@|$package|" -e "s|@VERSION@|$version|" \
	-e "s|@INSTALLED_SIZE@|$installed_size|" -e "s|@DEPENDS@|$depends_text|" \
	-e "$lv2_lines" -e "$clap_lines" -e "$standalone_lines" -e "s|@FORMATS@|$formats|" -e "s|@FORMAT_PHRASE@|$format_phrase|" \
	"$here/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
	>"$root/DEBIAN/md5sums"

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
	find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
mkdir -p "$(dirname "$output")"
dpkg-deb --root-owner-group -Zxz --build "$root" "$output" >/dev/null
echo "make-deb: $output"
