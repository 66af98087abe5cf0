#!/bin/sh
# The module must export exactly its three entry points and nothing else of ours: any
# other dynamic symbol could clash with a host's or another plug-in's.
#
# usage: check_exports.sh NM MODULE
set -eu

nm=$1
module=$2

actual=$("$nm" -D --defined-only "$module" | awk '{ print $NF }' | LC_ALL=C sort)
expected=$(printf '%s\n' GetPluginFactory ModuleEntry ModuleExit)

if [ "$actual" != "$expected" ]; then
	echo "FAIL: defined dynamic symbols of $module:" >&2
	printf '%s\n' "$actual" >&2
	echo "expected:" >&2
	printf '%s\n' "$expected" >&2
	exit 1
fi
echo "exports: GetPluginFactory ModuleEntry ModuleExit"
