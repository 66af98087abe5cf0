#!/bin/sh
# Compiles the Windows version resource with windres and checks what Windows will read
# from it: the fixed version block and the eight strings of the 040004E4 string table.
#
# usage: check_version_resource.sh WINDRES C_COMPILER RC_FILE INCLUDE_DIR VERSION WORK_DIR
#        check_version_resource.sh --module WINDRES MODULE VERSION WORK_DIR
# The first form compiles the resource script; windres preprocesses with a C compiler,
# and the host's compiler does, since the script includes no Windows headers. INCLUDE_DIR
# holds the version header that CMake writes. The second reads the resources back from a
# built Windows module. VERSION is the project version (four numbers, like 1.0.0.0) that
# both the numbers and the strings must show.
set -eu

if [ "$1" = --module ]; then
	windres=$2
	module=$3
	version=$4
	work=$5
	mkdir -p "$work"
	res=$work/module.res
	"$windres" -J coff -i "$module" -O res "$res"
else
	windres=$1
	cc=$2
	rc=$3
	include=$4
	version=$5
	work=$6

	mkdir -p "$work"
	res=$work/brakmoor.res
	"$windres" --preprocessor="$cc" --preprocessor-arg=-E --preprocessor-arg=-xc \
		--preprocessor-arg=-DRC_INVOKED -I "$include" -O res "$rc" "$res"
	# The same script must also give an object file that a Windows link can take.
	"$windres" --preprocessor="$cc" --preprocessor-arg=-E --preprocessor-arg=-xc \
		--preprocessor-arg=-DRC_INVOKED -I "$include" -O coff "$rc" "$work/brakmoor.res.o"
fi

# The whole file as one line of space-separated hex bytes, so that a pattern can only
# match on byte boundaries.
hex=" $(od -An -v -tx1 "$res" | tr -s ' \n' '  ') "

# Hex bytes of a text as Windows stores it: UTF-16LE, with its terminating zero.
utf16 ()
{
	printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' '  ' |
		sed 's/^ *//; s/ *$//; s/$/ 00 00/'
}

failures=0
expect ()
{
	if printf '%s' "$hex" | grep -Eq -- "$2"; then
		:
	else
		echo "FAIL: $1" >&2
		failures=$((failures + 1))
	fi
}

# The version as VS_FIXEDFILEINFO stores it: two 32-bit little-endian words, the most
# significant (major << 16 | minor) first, then (patch << 16 | tweak).
if ! printf '%s' "$version" | grep -Eq '^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$'; then
	echo "FAIL: version '$version' is not four numbers" >&2
	exit 1
fi
IFS=. read -r major minor patch tweak <<VERSION
$version
VERSION
le16 () { printf '%02x %02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
numbers="$(le16 "$minor") $(le16 "$major") $(le16 "$tweak") $(le16 "$patch")"

# VS_FIXEDFILEINFO: signature, structure version 1.0, file and product version, any flag
# mask, no flags, any OS, type VFT_APP (1), subtype 0.
expect "fixed file info $version" \
	" bd 04 ef fe 00 00 01 00 $numbers $numbers( [0-9a-f]{2}){4} 00 00 00 00( [0-9a-f]{2}){4} 01 00 00 00 00 00 00 00 "

# The string table's key, then each key followed (after the 32-bit alignment padding) by
# its value.
expect "string table 040004E4" " $(utf16 040004E4) "
check_string ()
{
	expect "$1 = \"$2\"" " $(utf16 "$1")( 00 00)* $(utf16 "$2") "
}
check_string FileVersion "$version"
check_string ProductVersion "$version"
check_string FileDescription "Brakmoor 2.3 VST3"
check_string InternalName "Brakmoor 2.3 VST3"
check_string ProductName "Brakmoor 2.3 VST3"
check_string OriginalFilename "Brakmoor2.3.vst3"
check_string CompanyName "Orvane Audio"
check_string LegalTrademarks "VST is a trademark of Steinberg Media Technologies GmbH"

# Exactly these eight strings: every String entry in the table has type 1 (text), so count
# the entries by their key names instead of trusting the layout: no other known key.
for key in Comments LegalCopyright PrivateBuild SpecialBuild; do
	if printf '%s' "$hex" | grep -Eq -- " $(utf16 $key) "; then
		echo "FAIL: unexpected string $key" >&2
		failures=$((failures + 1))
	fi
done

# Translation: language 0x0400, code page 1252 (0x04E4), as two little-endian words.
expect "translation 0x0400, 1252" " $(utf16 Translation)( 00 00)* 00 04 e4 04 "

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed" >&2
	exit 1
fi
echo "version resource: all checks passed"
