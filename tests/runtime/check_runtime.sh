#!/bin/sh
# Every module loads on Linux systems older and other than the one it was built on: it
# carries its own C++ runtime, so it needs no version of libstdc++ (GLIBCXX_, CXXABI_) or of
# libgcc_s (GCC_) and neither library at all; of the C library it needs nothing newer than
# glibc 2.34 (RHEL 9 and its rebuilds, Ubuntu 22.04, Debian 12 and later); and the shared
# libraries it names are the C library's and those of the windowing and drawing stack (and,
# for the standalone application, the JACK client library).
#
# usage: check_runtime.sh OBJDUMP MODULE...
set -eu

objdump=$1
shift
floor=2.34
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for module in "$@"; do
	[ -f "$module" ] || { fail "$module is missing"; continue; }
	headers=$("$objdump" -p "$module")
	# The version references: the last word of each line under "required from ...".
	versions=$(printf '%s\n' "$headers" | awk '
		/^Version References:/ { inside = 1; next }
		inside && /^[^ ]/ { inside = 0 }
		inside && /required from/ { next }
		inside && NF >= 4 { print $NF }' | LC_ALL=C sort -u)
	newest=
	for version in $versions; do
		case "$version" in
			GLIBCXX_* | CXXABI_* | GCC_*) fail "$module needs $version" ;;
			GLIBC_PRIVATE) fail "$module needs GLIBC_PRIVATE" ;;
			GLIBC_*)
				number=${version#GLIBC_}
				if [ "$(printf '%s\n%s\n' "$floor" "$number" | sort -V | tail -n 1)" != "$floor" ]; then
					fail "$module needs $version, newer than glibc $floor"
				fi
				newest=$(printf '%s\n%s\n' "$newest" "$number" | sort -V | tail -n 1)
				;;
		esac
	done
	for library in $(printf '%s\n' "$headers" | awk '$1 == "NEEDED" { print $2 }'); do
		case "$library" in
			libc.so.* | libm.so.* | libdl.so.* | libpthread.so.* | librt.so.* | ld-linux*) ;;
			libX11*.so.* | libxcb*.so.* | libxkbcommon*.so.*) ;;
			libcairo.so.* | libpango*.so.* | libfontconfig.so.* | libfreetype.so.*) ;;
			libglib-2.0.so.* | libgobject-2.0.so.*) ;;
			# the standalone application's client library (JACK's, or PipeWire's in its place)
			libjack.so.*) ;;
			*) fail "$module needs $library" ;;
		esac
	done
	echo "$(basename "$module"): newest glibc version needed $newest"
done
[ "$failures" -eq 0 ] || exit 1
echo "every module: no libstdc++ or libgcc_s, glibc $floor or older"
