# Shell helpers of the checks that look at an editor under Wine on a private Xvfb screen
# (check_editor.sh: the VST 3 editor in the SDK's editorhost; check_clap_gui.sh: the CLAP
# editor in our Windows CLAP host). Sourced, not run. The caller sets `out` (the folder of
# logs and screenshots) and may set `host` (the pid of its Windows program, killed on
# exit).
#
#   start_xvfb                 a private Xvfb on a free display, exported as DISPLAY
#   find_window PROGRAM.exe    waits for the program's largest top-level window; sets
#                              `window` (the X window of its client area)
#   geometry                   "W H X Y" of that window
#   shoot FILE                 a screenshot of it, once it is drawn all over
#   check_drawing FILE WHAT    the panel's picture, text and the red OVERSAMPLE cell;
#                              with `scale` set to the editor's zoom and `oversample`
#                              to the selected cell (default 4X)
#   close_with_alt_f4 NAME     Alt+F4 on the window, as a user closes it; the program
#                              named NAME in messages must end by itself with status 0
#                              within 30 s (`host` is cleared once it has ended)
#   fraction, black_fraction, at_least, fail (counts into `failures`)

failures=0
fail () { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

start_xvfb () {
	# A display number nobody uses.
	display=""
	for n in $(seq 70 99); do
		if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
	done
	[ -n "$display" ] || { echo "FAIL: no free X display number" >&2; exit 1; }
	Xvfb ":$display" -screen 0 1600x1300x24 -nolisten tcp >/dev/null 2>&1 &
	xvfb=$!
	cleanup () {
		[ -n "$host" ] && kill "$host" 2>/dev/null || true
		kill "$xvfb" 2>/dev/null || true
	}
	trap cleanup EXIT
	export DISPLAY=":$display"
	for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
}
host=""

# The program's window: its largest top-level window (Wine also makes a 1 x 1 input
# method window and a small "DXGI device window" of its own).
window_line () {
	xwininfo -root -children 2>/dev/null | grep "\"$1\"" | grep -v 'DXGI device window' |
		awk '{ if (match($0, / [0-9]+x[0-9]+\+/)) { split(substr($0, RSTART + 1, RLENGTH - 2), s, "x");
		       if (s[1] * s[2] > 100 * 100) print s[1] * s[2], $0 } }' |
		sort -rn | head -n 1 | cut -d' ' -f2- || true
}

find_window () {
	local program=$1 line=""
	for _ in $(seq 240); do
		line=$(window_line "$program")
		[ -n "$line" ] && break
		[ -n "$host" ] && { kill -0 "$host" 2>/dev/null || break; }
		sleep 0.5
	done
	if [ -z "$line" ]; then
		echo "FAIL: $program opened no window (the Windows programs of other checks must not run meanwhile)" >&2
		return 1
	fi
	window=$(printf '%s\n' "$line" | awk '{ print $1 }')
}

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

# Left edge (at scale 1, inside its border) of an OVERSAMPLE cell: five cells of 60
# pixels from x = 290 (editorlayout.h, kOversampleRect).
oversample_cell () {
	case $1 in
		OFF) echo 295 ;; 4X) echo 355 ;; 8X) echo 415 ;; 16X) echo 475 ;; 32X) echo 535 ;;
		*) echo "unknown OVERSAMPLE cell $1" >&2; echo 0 ;;
	esac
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
	# A filled rectangle: the selected cell (4X unless `oversample` names another).
	local cell
	cell=$(oversample_cell "${oversample:-4X}")
	f=$(fraction "$file" "$cell" 709 50 14 "$red")
	at_least "$f" 0.3 || fail "$what: selected OVERSAMPLE cell ${oversample:-4X} not filled (${f} red pixels)"
	# Nothing left black (Wine leaves an undrawn child window black).
	f=$(black_fraction "$file")
	at_least 0.02 "$f" || fail "$what: ${f} of the window is black"
}

close_with_alt_f4 () {
	xdotool windowfocus "$window" 2>/dev/null || true
	sleep 0.5
	xdotool key alt+F4
	local status=""
	for _ in $(seq 60); do
		if ! kill -0 "$host" 2>/dev/null; then
			status=0
			wait "$host" || status=$?
			break
		fi
		sleep 0.5
	done
	if [ -z "$status" ]; then
		fail "$1 did not end after Alt+F4"
		return 1
	fi
	host=""
	[ "$status" -eq 0 ] || { fail "$1 ended with status $status"; return 1; }
}
