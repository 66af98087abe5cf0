#!/bin/sh
# source/core is the real-time core that every plug-in format calls: settings intake,
# bypass, the chain, meter values, the state record's values. Like source/dsp it knows no
# plug-in format. Its files may include each other, the DSP, the parameter table and
# system headers (the C++ library), nothing else: no VST 3 SDK, VSTGUI or LV2 header, and
# nothing from the folders that adapt the core to a format (source/vst3, source/lv2).
#
# usage: check_core_includes.sh SOURCE_DIR
set -eu

source_dir=$1
core=$source_dir/core
report="${TMPDIR:-/tmp}/brak_core_includes.$$"
for file in "$core"/*.h "$core"/*.cpp; do
	grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
		target=$(printf '%s\n' "$line" | sed -n 's/.*#[[:space:]]*include[[:space:]]*\(["<][^">]*[">]\).*/\1/p')
		case "$target" in
			\"../dsp/*\")
				name=$(printf '%s' "$target" | tr -d '"')
				[ -f "$core/$name" ] || echo "FAIL: $file:$line: $name is not a file of source/dsp" ;;
			\"../parameters/parameterid.h\" | \"../parameters/parametertable.h\") ;;
			\"*/*\" | \"*\\*\")
				echo "FAIL: $file:$line: includes from a folder the core may not use" ;;
			\"*\")
				name=$(printf '%s' "$target" | tr -d '"')
				[ -f "$core/$name" ] || echo "FAIL: $file:$line: $name is not a file of source/core" ;;
			\<pluginterfaces/* | \<public.sdk/* | \<base/* | \<vstgui* | \<*vst3* | \<lv2* | \<lilv* | \<serd* | \<sord*)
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
