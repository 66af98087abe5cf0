#!/usr/bin/env bash
# The editor of the Windows build under Wine. The SDK's editorhost (built for Windows from
# the same SDK sources) opens the plug-in's editor in a window on a private Xvfb screen;
# Wine's X11 window of a top-level window is its client area, the editor's size.
#   1. the window opens at 880 x 760;
#   2. the background picture and text are drawn: the panel's texture where nothing else
#      is, the title and two labels in light text, the selected OVERSAMPLE cell filled red
#      (Wine 8's Direct2D draws no arcs, so knobs and the needle scale are not looked at);
#   3. resized to 1.5 times (1320 x 1140), the editor fills the larger window;
#   4. Alt+F4 closes the window and the host ends without an error.
# Screenshots of both sizes are kept in OUT_DIR.
#
# usage: check_editor.sh WINE_RUN EDITORHOST BUNDLE OUT_DIR
set -euo pipefail

wine_run=$1
editorhost=$2
bundle=$3
out=$4
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

failures=0
fail () { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A display number nobody uses.
display=""
for n in $(seq 70 99); do
	if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "FAIL: no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1600x1300x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
host=""
cleanup () {
	[ -n "$host" ] && kill "$host" 2>/dev/null || true
	kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done

# A Wine session of its own: one started without a display (by another check) would give
# the host no windows.
"$wine_run" --own-session "$editorhost" "$bundle" >"$out/editorhost.log" 2>&1 &
host=$!

# editorhost's window: its largest top-level window (Wine also makes a 1 x 1 input
# method window and a small "DXGI device window" of its own).
window_line () {
	xwininfo -root -children 2>/dev/null | grep '"editorhost.exe"' | grep -v 'DXGI device window' |
		awk '{ if (match($0, / [0-9]+x[0-9]+\+/)) { split(substr($0, RSTART + 1, RLENGTH - 2), s, "x");
		       if (s[1] * s[2] > 100 * 100) print s[1] * s[2], $0 } }' |
		sort -rn | head -n 1 | cut -d' ' -f2- || true
}
line=""
for _ in $(seq 240); do
	line=$(window_line)
	[ -n "$line" ] && break
	kill -0 "$host" 2>/dev/null || break
	sleep 0.5
done
if [ -z "$line" ]; then
	cat "$out/editorhost.log" >&2
	echo "FAIL: editorhost opened no window (the Windows programs of other checks must not run meanwhile)" >&2
	exit 1
fi
window=$(printf '%s\n' "$line" | awk '{ print $1 }')

# Size and position of the window's client area, from xwininfo.
geometry () {
	xwininfo -id "$window" | awk '
		/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
		/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h, x, y }'
}

at_least () { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# Light text (the palette's cream): all channels high. The texture never gets there.
light='r > 0.6 && g > 0.55 && b > 0.45'
# The panel's texture: dark warm grey-brown, never black.
texture='r > 0.12 && r < 0.45 && g > 0.1 && g < 0.42 && b > 0.07 && b < 0.38'
# The selected cell's red.
red='r > 0.45 && g < 0.3 && b < 0.3'
# Fraction of the whole picture that is black (every channel below 3 %), Wine's colour of
# a window nobody has drawn. A threshold, not an fx expression: much faster on a window.
black_fraction () {
	convert "$1" -channel RGB -separate -evaluate-sequence max -threshold 3% -negate \
		-format '%[fx:mean]' info:
}

# Screenshot of the client area, taken again until the window is drawn all over (Wine
# repaints a resized window a moment later) or 30 s have passed.
shoot () {
	local file=$1 w h x y f
	for _ in $(seq 15); do
		sleep 2
		read -r w h x y < <(geometry)
		import -window root -crop "${w}x${h}+${x}+${y}" +repage "$file"
		f=$(black_fraction "$file")
		at_least 0.02 "$f" && break
	done
}

# Fraction (0 to 1) of the pixels of a rectangle (at scale 1, scaled by $scale) for which an
# ImageMagick fx expression is true.
scale=1
fraction () {
	local file=$1 x=$2 y=$3 w=$4 h=$5 expr=$6
	local sx sy sw sh
	sx=$(awk -v v="$x" -v s="$scale" 'BEGIN { printf "%d", v * s }')
	sy=$(awk -v v="$y" -v s="$scale" 'BEGIN { printf "%d", v * s }')
	sw=$(awk -v v="$w" -v s="$scale" 'BEGIN { printf "%d", v * s }')
	sh=$(awk -v v="$h" -v s="$scale" 'BEGIN { printf "%d", v * s }')
	convert "$file" -crop "${sw}x${sh}+${sx}+${sy}" +repage -fx "$expr ? 1 : 0" \
		-format '%[fx:mean]' info:
}

check_drawing () {
	local file=$1 what=$2 f
	# Texture: the strip between the knob row's labels and the drive section's divider.
	f=$(fraction "$file" 120 385 640 25 "$texture")
	at_least "$f" 0.9 || fail "$what: background texture not drawn (${f} of the strip)"
	# Text: the title, the GAIN REDUCTION label, the OVERSAMPLE label.
	f=$(fraction "$file" 300 20 280 35 "$light")
	at_least "$f" 0.04 || fail "$what: title text not drawn (${f} light pixels)"
	f=$(fraction "$file" 360 214 160 18 "$light")
	at_least "$f" 0.02 || fail "$what: GAIN REDUCTION label not drawn (${f} light pixels)"
	f=$(fraction "$file" 380 728 120 18 "$light")
	at_least "$f" 0.02 || fail "$what: OVERSAMPLE label not drawn (${f} light pixels)"
	# A filled rectangle: the selected 4X cell.
	f=$(fraction "$file" 355 709 50 14 "$red")
	at_least "$f" 0.3 || fail "$what: selected OVERSAMPLE cell not filled (${f} red pixels)"
	# Nothing left black (Wine leaves an undrawn child window black).
	f=$(black_fraction "$file")
	at_least 0.02 "$f" || fail "$what: ${f} of the window is black"
}

read -r w h _ _ < <(geometry)
echo "editor window: ${w} x ${h}"
[ "$w" = 880 ] && [ "$h" = 760 ] || fail "the window opened at ${w} x ${h}, not 880 x 760"
shoot "$out/editor-wine-100.png"
check_drawing "$out/editor-wine-100.png" "at 880 x 760"

# Larger by half, the aspect kept: the editor zooms to fill it.
xdotool windowsize "$window" 1320 1140
for _ in $(seq 40); do
	read -r w h _ _ < <(geometry)
	[ "$w" = 1320 ] && [ "$h" = 1140 ] && break
	sleep 0.25
done
echo "editor window resized: ${w} x ${h}"
[ "$w" = 1320 ] && [ "$h" = 1140 ] || fail "the window did not take 1320 x 1140 (${w} x ${h})"
shoot "$out/editor-wine-150.png"
scale=1.5
check_drawing "$out/editor-wine-150.png" "at 1320 x 1140"

# Close it as a user would; the host must end by itself, without an error.
xdotool windowfocus "$window" 2>/dev/null || true
sleep 0.5
xdotool key alt+F4
status=""
for _ in $(seq 60); do
	if ! kill -0 "$host" 2>/dev/null; then
		status=0
		wait "$host" || status=$?
		break
	fi
	sleep 0.5
done
if [ -z "$status" ]; then
	fail "editorhost did not end after Alt+F4"
else
	host=""
	[ "$status" -eq 0 ] || fail "editorhost ended with status $status"
fi
if grep -qiE 'unhandled exception|page fault|assert' "$out/editorhost.log"; then
	fail "editorhost reported an error:"
	head -n 20 "$out/editorhost.log" >&2
fi

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed; screenshots in $out" >&2
	exit 1
fi
echo "editor: opened at 880 x 760, drawn, resized to 1320 x 1140, closed; screenshots in $out"
