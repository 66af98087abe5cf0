#!/bin/sh
# The boundaries between the source folders, checked on every file of one folder: its files
# may include each other, system headers, and the other folders' files that ALLOWED names;
# never a plug-in format's header (VST 3 SDK, LV2, lilv/serd/sord, suil) unless ALLOWED
# names it, and nothing else from another folder.
#   source/dsp     the signal path: nothing but itself (no SDK, VSTGUI or LV2 either)
#   source/core    the real-time core every format calls: the DSP and the parameter table
#   source/editor  the editor's views for every format: the controls, the parameter table
#                  and VSTGUI
#
# usage: check_includes.sh SOURCE_DIR FOLDER [ALLOWED ...]
# ALLOWED are patterns of include targets as written in the file, e.g. '"../dsp/*"' or
# '<vstgui*' (the quotes or the angle bracket are part of the pattern).
set -eu

folder=$1/$2
shift 2
report="${TMPDIR:-/tmp}/brak_includes.$$"
allowed () {
	for pattern in "$@"; do
		# shellcheck disable=SC2254
		case "$target" in $pattern) return 0 ;; esac
	done
	return 1
}
for file in "$folder"/*.h "$folder"/*.cpp; do
	grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
		target=$(printf '%s\n' "$line" | sed -n 's/.*#[[:space:]]*include[[:space:]]*\(["<][^">]*[">]\).*/\1/p')
		name=$(printf '%s' "$target" | tr -d '"<>')
		if allowed "$@"; then
			case "$target" in
				\"../*) [ -f "$folder/$name" ] || echo "FAIL: $file:$line: $name does not exist" ;;
			esac
			continue
		fi
		case "$target" in
			\"*/*\" | \"*\\*\")
				echo "FAIL: $file:$line: includes from a folder that $folder may not use" ;;
			\"*\")
				[ -f "$folder/$name" ] || echo "FAIL: $file:$line: $name is not a file of $folder" ;;
			\<pluginterfaces/* | \<public.sdk/* | \<base/* | \<vstgui* | \<*vst3* | \<lv2* | \<lilv* | \<serd* | \<sord* | \<suil*)
				echo "FAIL: $file:$line: plug-in format header" ;;
		esac
	done
done > "$report"
status=0
if [ -s "$report" ]; then
	cat "$report" >&2
	status=1
fi
rm -f "$report"
exit $status
