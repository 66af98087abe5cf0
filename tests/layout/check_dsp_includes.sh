#!/bin/sh
# source/dsp is the signal path that builds, tests and benchmarks without the VST 3 SDK.
# Its files may include each other and system headers (the C++ library, the compiler's
# intrinsics), nothing else: no SDK, VSTGUI or LV2 header, nothing from the folders that wrap
# the DSP for the plug-in.
#
# usage: check_dsp_includes.sh SOURCE_DIR
set -eu

dsp=$1/dsp
status=0
for file in "$dsp"/*.h "$dsp"/*.cpp; do
	grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
		target=$(printf '%s\n' "$line" | sed -n 's/.*#[[:space:]]*include[[:space:]]*\(["<][^">]*[">]\).*/\1/p')
		case "$target" in
			\"*/*\" | \"*\\*\")
				echo "FAIL: $file:$line: includes from outside source/dsp" ;;
			\"*\")
				name=$(printf '%s' "$target" | tr -d '"')
				[ -f "$dsp/$name" ] || echo "FAIL: $file:$line: $name is not a file of source/dsp" ;;
			\<pluginterfaces/* | \<public.sdk/* | \<base/* | \<vstgui* | \<*vst3* | \<lv2* | \<lilv*)
				echo "FAIL: $file:$line: plug-in format header" ;;
		esac
	done
done > "${TMPDIR:-/tmp}/brak_dsp_includes.$$"
if [ -s "${TMPDIR:-/tmp}/brak_dsp_includes.$$" ]; then
	cat "${TMPDIR:-/tmp}/brak_dsp_includes.$$" >&2
	status=1
fi
rm -f "${TMPDIR:-/tmp}/brak_dsp_includes.$$"
exit $status
