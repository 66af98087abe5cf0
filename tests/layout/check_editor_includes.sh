#!/bin/sh
# source/editor holds the editor's views for every plug-in format: the VST 3 editor and the
# LV2 UI build the same window from it. Its files may include each other, the controls,
# the parameter identifiers and table, VSTGUI and system headers; no VST 3 SDK or LV2
# header and nothing from the format folders (source/vst3, source/lv2).
#
# usage: check_editor_includes.sh SOURCE_DIR
set -eu

editor=$1/editor
report="${TMPDIR:-/tmp}/brak_editor_includes.$$"
for file in "$editor"/*.h "$editor"/*.cpp; do
	grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
		target=$(printf '%s\n' "$line" | sed -n 's/.*#[[:space:]]*include[[:space:]]*\(["<][^">]*[">]\).*/\1/p')
		case "$target" in
			\"../controls/*\" | \"../parameters/parameterid.h\" | \"../parameters/parametertable.h\") ;;
			\"vstgui/*\") ;;
			\"*/*\" | \"*\\*\")
				echo "FAIL: $file:$line: includes from a folder the editor's views may not use" ;;
			\"*\")
				name=$(printf '%s' "$target" | tr -d '"')
				[ -f "$editor/$name" ] || echo "FAIL: $file:$line: $name is not a file of source/editor" ;;
			\<pluginterfaces/* | \<public.sdk/* | \<base/* | \<*vst3* | \<lv2* | \<lilv* | \<suil*)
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
