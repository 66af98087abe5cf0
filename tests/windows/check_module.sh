#!/usr/bin/env bash
# The Windows module as a file: what it exports, what it imports and what its code does.
#   1. exports exactly ExitDll, GetPluginFactory and InitDll;
#   2. imports only DLLs that every Windows (10 and later) has: no MinGW runtime DLLs
#      (libstdc++, libgcc, winpthread), which the static link must have taken in;
#   3. no aligned 256-bit load or store to memory: Win64 keeps the stack 16-byte aligned,
#      and GCC cannot realign it for 256-bit spills (GCC bug 54412), so a vmovaps or
#      vmovdqa on a ymm register and a memory operand could fault in an AVX code path.
#
# usage: check_module.sh OBJDUMP MODULE
set -euo pipefail

objdump=$1
module=$2
failures=0
fail () { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

headers=$("$objdump" -p "$module")

# The export table lists "[Ordinal] Name" rows after the "[Ordinal/Name Pointer] Table" line.
exports=$(printf '%s\n' "$headers" |
	awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /^[ \t]*\[ *[0-9]+\]/ { print $NF; next } on && NF == 0 { on = 0 }' |
	LC_ALL=C sort)
expected=$(printf '%s\n' ExitDll GetPluginFactory InitDll)
if [ "$exports" != "$expected" ]; then
	fail "exports are:"; printf '  %s\n' $exports >&2
else
	echo "exports: $(echo $exports)"
fi

# Windows system DLLs the module may import (lower case).
allowed=(kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll shlwapi.dll ole32.dll
	oleaut32.dll comdlg32.dll comctl32.dll imm32.dll winmm.dll version.dll msvcrt.dll
	d2d1.dll dwrite.dll windowscodecs.dll dwmapi.dll d3d11.dll dxgi.dll dcomp.dll
	opengl32.dll glu32.dll uxtheme.dll)
imports=$(printf '%s\n' "$headers" | awk '/DLL Name:/ { print tolower($3) }' | LC_ALL=C sort -u)
if [ -z "$imports" ]; then
	fail "no import table found"
fi
for dll in $imports; do
	case " ${allowed[*]} " in
		*" $dll "*) ;;
		*) fail "imports $dll, which is not a Windows system DLL" ;;
	esac
done
echo "imports: $(echo $imports)"

# Aligned 256-bit moves with a memory operand, in AT&T syntax: "vmovaps %ymm0,0x20(%rsp)".
aligned=$("$objdump" -d --no-show-raw-insn "$module" |
	grep -E '\svmov(aps|apd|dqa|dqa32|dqa64)\s' | grep '%ymm' | grep '(' || true)
if [ -n "$aligned" ]; then
	fail "aligned 256-bit moves to or from memory:"
	printf '%s\n' "$aligned" | head -n 20 >&2
else
	echo "code: no aligned 256-bit memory moves"
fi

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed" >&2
	exit 1
fi
