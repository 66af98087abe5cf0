#!/usr/bin/env bash
# The leak cycles of the Windows build (tests/windows/leakcycles) under Wine, on a private
# Xvfb screen: editors need real windows, and Wine makes them X windows. The program judges
# what the Windows process can count of itself; this script adds what only the outside
# sees: the X server's resources over all clients (Wine's connections, counted by
# xrestop), taken when the program stops at its editor cycles' points of measurement,
# after warm-up and at the end. They may come back to within X_SLACK of the warm count,
# as in the Linux check: one leaked window, pixmap or GC a cycle would add one a cycle.
# The program's report and the X counts are also kept in OUT_DIR.
#
# usage: run_leakcycles.sh WINE_RUN LEAKCYCLES_EXE BUNDLE OUT_DIR [PROGRAM OPTIONS...]
set -euo pipefail

wine_run=$1
program=$2
bundle=$3
out=$4
shift 4
x_slack=8
command -v xrestop >/dev/null ||
	{ echo "FAIL: xrestop is missing (bash scripts/setup.sh windows installs it)" >&2; exit 1; }
sync="$out/sync"
mkdir -p "$out"
rm -rf "$sync"
mkdir -p "$sync"

# Xvfb picks a free display number itself and tells it through a file descriptor.
exec 3< <(Xvfb -displayfd 1 -screen 0 2000x1600x24 -nolisten tcp 2>"$out/xvfb.log")
xvfb=$!
run=""
cleanup () {
	[ -n "$run" ] && kill "$run" 2>/dev/null || true
	kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
display=""
read -r -t 30 display <&3 || true
[ -n "$display" ] || { echo "FAIL: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
export DISPLAY=":$display"

# Clients, resources (every kind xrestop lists, its own connection left out) and pixmap
# bytes of all of the server's clients, on one line.
count_x () {
	xrestop -b -m 1 | awk '
		/^[0-9]+ - / { own = ($3 == "xrestop"); if (!own) clients++ }
		own { next }
		/^\t(windows|GCs|fonts|pixmaps|pictures|glyphsets|colormaps|passive grabs|cursors|unknowns) *:/ {
			resources += $NF }
		/^\tpixmap bytes *:/ { bytes += $NF }
		END { print clients + 0, resources + 0, bytes + 0 }'
}

# A Wine session of its own: one started without a display (by another check) would give
# the program no windows. Appended to: Wine's own processes, which stay a while after the
# program, write into the same file.
: >"$out/leakcycles.log"
"$wine_run" --own-session "$program" "$bundle" --outside-count "$sync" "$@" \
	>>"$out/leakcycles.log" 2>&1 &
run=$!
printed=0
show_new_lines () {
	local total
	total=$(wc -l <"$out/leakcycles.log")
	if [ "$total" -gt "$printed" ]; then
		sed -n "$((printed + 1)),${total}p" "$out/leakcycles.log"
		printed=$total
	fi
}
while kill -0 "$run" 2>/dev/null; do
	for point in warm end; do
		if [ -e "$sync/$point.ready" ] && [ ! -e "$sync/$point.counted" ]; then
			count_x >"$sync/$point.x"
			touch "$sync/$point.counted"
		fi
	done
	show_new_lines
	sleep 0.05
done
status=0
wait "$run" || status=$?
run=""
show_new_lines

if [ -s "$sync/warm.x" ] && [ -s "$sync/end.x" ]; then
	read -r warm_clients warm_resources warm_bytes <"$sync/warm.x"
	read -r end_clients end_resources end_bytes <"$sync/end.x"
	verdict=flat
	if [ "$end_clients" -gt "$warm_clients" ] || [ "$end_resources" -gt $((warm_resources + x_slack)) ] ||
		[ "$end_bytes" -gt "$warm_bytes" ]; then
		verdict=GREW
		[ "$status" -ne 0 ] || status=1
	fi
	printf '\nX server, counted outside (xrestop, all clients): %s clients, %s resources, %s pixmap bytes after warm-up; %s clients, %s resources, %s pixmap bytes at the end (slack %s resources): %s\n' \
		"$warm_clients" "$warm_resources" "$warm_bytes" "$end_clients" "$end_resources" "$end_bytes" \
		"$x_slack" "$verdict" | tee -a "$out/leakcycles.log"
else
	echo "FAIL: the X server was not counted at both points of measurement" | tee -a "$out/leakcycles.log" >&2
	[ "$status" -ne 0 ] || status=1
fi
exit "$status"
