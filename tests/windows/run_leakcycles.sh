#!/usr/bin/env bash
# The leak cycles of the Windows build (tests/windows/leakcycles) under Wine, on a private
# Xvfb screen: editors need real windows, and Wine makes them X windows. The program's
# report (which counters Wine provides, the counts, the verdict) is also kept in OUT_DIR.
#
# usage: run_leakcycles.sh WINE_RUN LEAKCYCLES_EXE BUNDLE OUT_DIR [PROGRAM OPTIONS...]
set -euo pipefail

wine_run=$1
program=$2
bundle=$3
out=$4
shift 4
mkdir -p "$out"

# Xvfb picks a free display number itself and tells it through a file descriptor.
exec 3< <(Xvfb -displayfd 1 -screen 0 2000x1600x24 -nolisten tcp 2>"$out/xvfb.log")
xvfb=$!
cleanup () { kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
display=""
read -r -t 30 display <&3 || true
[ -n "$display" ] || { echo "FAIL: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
export DISPLAY=":$display"

# A Wine session of its own: one started without a display (by another check) would give
# the program no windows.
status=0
"$wine_run" --own-session "$program" "$bundle" "$@" 2>&1 | tee "$out/leakcycles.log" ||
	status=$?
exit "$status"
