#!/usr/bin/env bash
# The arm64 module as a file, read with the cross binutils:
#   1. an ELF64 shared object for AArch64;
#   2. exports exactly its three entry points, as the x86_64 module does;
#   3. needs only libraries that Debian's arm64 packages provide: each one is found in the
#      arm64 library folders of multiarch, owned by an installed package of architecture
#      arm64 (the build machine has them through scripts/setup.sh arm64);
#   4. its DSP runs on NEON: the signal path's functions are full of instructions on
#      four single-precision lanes (".4s"), as the x86_64 module's are of SSE.
#
# usage: check_module.sh NM READELF OBJDUMP MODULE
set -euo pipefail

nm=$1
readelf=$2
objdump=$3
module=$4
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
failures=0
fail () { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

header=$("$readelf" -h "$module")
machine=$(printf '%s\n' "$header" | sed -n 's/^ *Machine: *//p')
class=$(printf '%s\n' "$header" | sed -n 's/^ *Class: *//p')
type=$(printf '%s\n' "$header" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')
if [ "$machine" = AArch64 ] && [ "$class" = ELF64 ] && [ "$type" = DYN ]; then
	echo "file: $class $type, machine $machine"
else
	fail "not an ELF64 shared object for AArch64: class '$class', type '$type', machine '$machine'"
fi

sh "$here/../exports/check_exports.sh" "$nm" "$module" || fail "exports"

needed=$("$readelf" -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "no NEEDED entries found"
for library in $needed; do
	path=""
	for dir in /usr/lib/aarch64-linux-gnu /lib/aarch64-linux-gnu; do
		if [ -e "$dir/$library" ]; then
			path=$dir/$library
			break
		fi
	done
	if [ -z "$path" ]; then
		fail "needs $library, which no arm64 library folder holds"
		continue
	fi
	# dpkg knows a file by the path its package installed it under (/lib is /usr/lib).
	owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || true)
	owner=${owner%%: *}
	case "$owner" in
		*:arm64) echo "needs: $library ($owner)" ;;
		*) fail "needs $library, which no installed arm64 package provides (owner: '${owner:-none}')" ;;
	esac
done

# Instructions on four single-precision lanes in the signal path's functions.
lanes=$("$objdump" -d --no-show-raw-insn -C "$module" | awk '
	/^[0-9a-f]+ <.*>:$/ { dsp = ($0 ~ /BrakCompressorProVST::(CompressorCore|HalfBandOversampler|DriveSection|SignalChain)/) }
	dsp && /\.4s/ { count++ }
	END { print count + 0 }')
if [ "$lanes" -ge 200 ]; then
	echo "code: $lanes NEON instructions on four float lanes in the signal path"
else
	fail "only $lanes NEON instructions on four float lanes in the signal path (expected 200 or more)"
fi

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed" >&2
	exit 1
fi
echo "module: all checks passed"
