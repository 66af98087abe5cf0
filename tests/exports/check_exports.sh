#!/bin/sh
# The module must export exactly its entry points and nothing else of ours: any other
# dynamic symbol could clash with a host's or another plug-in's. The entry points are the
# VST 3 module's three unless others are named (the LV2 module's lv2_descriptor).
#
# usage: check_exports.sh NM MODULE [SYMBOL...]
set -eu

nm=$1
module=$2
shift 2
if [ $# -eq 0 ]; then
	set -- GetPluginFactory ModuleEntry ModuleExit
fi

actual=$("$nm" -D --defined-only "$module" | awk '{ print $NF }' | LC_ALL=C sort)
expected=$(printf '%s\n' "$@" | LC_ALL=C sort)

if [ "$actual" != "$expected" ]; then
	echo "FAIL: defined dynamic symbols of $module:" >&2
	printf '%s\n' "$actual" >&2
	echo "expected:" >&2
	printf '%s\n' "$expected" >&2
	exit 1
fi
echo "exports:" "$@"
