#!/usr/bin/env bash
# The CLAP editor of the Windows build under Wine: our Windows CLAP host
# (brak_clapgui_windows) embeds it in a top-level window on a private Xvfb screen, with the
# WIN32 api, and serves its timers and flushes. Wine's X11 window of a top-level window is
# its client area, the editor's size.
#   1. the window opens at 880 x 760 and shows the editor's picture: the panel's texture,
#      light text, the selected OVERSAMPLE cell (4X) filled red (Wine 8's Direct2D draws no
#      arcs, so knobs are not looked at; the same checks as check_editor.sh);
#   2. a drag on INPUT GAIN reaches the host as a gesture: begin, values, end, the value
#      raised;
#   3. the host sets OVERSAMPLE to 32X (a flush with a value event, as automation does):
#      the red cell moves from 4X to 32X, which only the editor following the plug-in's
#      value does;
#   4. a resize of the window to 1320 x 1140 goes through adjust_size and set_size and the
#      editor fills it;
#   5. the editor destroyed and created again in the same window: back at 880 x 760, drawn,
#      showing 32X;
#   6. Alt+F4 closes the window; the host destroys the editor (no timer left registered)
#      and ends with status 0.
# With --no-host-timers the host offers no timer-support: the editor must follow on a timer
# of its own.
#
# usage: check_clap_gui.sh WINE_RUN CLAPGUI_EXE CLAP_MODULE OUT_DIR [--no-host-timers]
set -euo pipefail

wine_run=$1
clapgui=$2
module=$3
out=$4
timers=${5:-}
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out/commands"
: >"$out/commands"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wineeditor.sh"
start_xvfb

log="$out/host.log"
# Waits up to $1 seconds for a line matching $2 in the host's log.
wait_for_line () {
	local tries=$(($1 * 4))
	while [ $tries -gt 0 ]; do
		grep -q "$2" "$log" && return 0
		kill -0 "$host" 2>/dev/null || return 1
		sleep 0.25
		tries=$((tries - 1))
	done
	return 1
}
command_to_host () {
	echo "$1" >>"$out/commands"
	wait_for_line 20 "^done $1\$" || fail "the host did not do \"$1\""
}
wait_for_size () {
	local w h
	for _ in $(seq 40); do
		read -r w h _ _ < <(geometry)
		[ "$w" = "$1" ] && [ "$h" = "$2" ] && break
		sleep 0.25
	done
	echo "$w $h"
}
give_up () {
	echo "FAIL: $*" >&2
	sed 's/^/host: /' "$log" >&2
	exit 1
}

# A Wine session of its own: one started without a display (by another check) would give
# the host no windows.
"$wine_run" --own-session "$clapgui" "$module" --seconds 240 --commands "$out/commands" \
	$timers >"$log" 2>&1 &
host=$!

find_window brak_clapgui_windows.exe || give_up "no window"
wait_for_line 20 "^editor open 880 x 760" || give_up "the editor did not open at 880 x 760"

# 1. size and picture
read -r w h _ _ < <(geometry)
echo "CLAP editor window: ${w} x ${h}"
[ "$w" = 880 ] && [ "$h" = 760 ] || fail "the window opened at ${w} x ${h}, not 880 x 760"
shoot "$out/clap-wine-100.png"
check_drawing "$out/clap-wine-100.png" "at 880 x 760"

# 2. a drag on INPUT GAIN (knob in 110, 246, 250, 386): 60 pixels up
xdotool mousemove --window "$window" 180 316 sleep 0.3 mousedown 1 sleep 0.2 \
	mousemove --window "$window" 180 296 sleep 0.2 mousemove --window "$window" 180 276 \
	sleep 0.2 mousemove --window "$window" 180 256 sleep 0.3 mouseup 1
if wait_for_line 10 "^end 100$"; then
	grep -q "^begin 100$" "$log" || fail "no gesture begin for INPUT GAIN"
	begin=$(grep -n "^begin 100$" "$log" | head -n 1 | cut -d: -f1)
	end=$(grep -n "^end 100$" "$log" | tail -n 1 | cut -d: -f1)
	values=$(sed -n "${begin},${end}p" "$log" | grep -c "^value 100 " || true)
	last=$(grep "^value 100 " "$log" | tail -n 1 | cut -d' ' -f3)
	echo "drag: begin, $values values, end; INPUT GAIN now $last dB"
	# At least one: Wine merges the pointer's moves while the program is busy drawing
	# (software Direct2D), so a drag may arrive as a single move.
	[ "$values" -ge 1 ] || fail "no value within the gesture"
	awk -v v="$last" 'BEGIN { exit !(v > 5) }' || fail "the drag did not raise INPUT GAIN"
else
	fail "no gesture end for INPUT GAIN"
fi

# 3. the host sets OVERSAMPLE to 32X: the red cell moves there
command_to_host "set Oversample=32X"
sleep 1 # a few of the editor's ticks
shoot "$out/clap-wine-set.png"
oversample=32X
check_drawing "$out/clap-wine-set.png" "after the host set 32X"
f=$(fraction "$out/clap-wine-set.png" "$(oversample_cell 4X)" 709 50 14 "$red")
echo "after the host set 32X: $f of the 4X cell red"
at_least 0.05 "$f" || fail "the 4X cell is still selected after the host set 32X (${f} red)"

# 4. larger by half: the host's window resized, the editor asked through adjust_size and
# set_size, and filling it
xdotool windowsize "$window" 1320 1140
read -r w h < <(wait_for_size 1320 1140)
echo "CLAP editor window resized: ${w} x ${h}"
[ "$w" = 1320 ] && [ "$h" = 1140 ] || fail "the window did not take 1320 x 1140 (${w} x ${h})"
wait_for_line 10 "^size 1320 x 1140$" || fail "the editor did not take 1320 x 1140 through set_size"
shoot "$out/clap-wine-150.png"
scale=1.5
check_drawing "$out/clap-wine-150.png" "at 1320 x 1140"
scale=1

# 5. destroyed and created again in the same window
command_to_host "reopen"
read -r w h < <(wait_for_size 880 760)
echo "CLAP editor window after destroy and create: ${w} x ${h}"
[ "$w" = 880 ] && [ "$h" = 760 ] || fail "the reopened editor's window is ${w} x ${h}, not 880 x 760"
shoot "$out/clap-wine-reopened.png"
check_drawing "$out/clap-wine-reopened.png" "reopened"

# 6. closed as a user would: the host must end by itself, without an error
if close_with_alt_f4 "the host"; then
	grep -q "^window closed$" "$log" || fail "the host did not see its window closed"
fi
if grep -qiE 'unhandled exception|page fault|assert|left .* timer|strange events|refused' "$log"; then
	fail "the host reported an error:"
	head -n 20 "$log" >&2
fi

if [ "$failures" -ne 0 ]; then
	sed 's/^/host: /' "$log" >&2
	echo "$failures check(s) failed; screenshots in $out" >&2
	exit 1
fi
echo "CLAP editor${timers:+ ($timers)}: opened at 880 x 760, drawn, drag sent as a gesture," \
	"host's 32X followed, resized to 1320 x 1140, reopened, closed; screenshots in $out"
