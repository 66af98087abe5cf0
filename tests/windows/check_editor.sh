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

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wineeditor.sh"
start_xvfb

# A Wine session of its own: one started without a display (by another check) would give
# the host no windows.
"$wine_run" --own-session "$editorhost" "$bundle" >"$out/editorhost.log" 2>&1 &
host=$!

if ! find_window editorhost.exe; then
	cat "$out/editorhost.log" >&2
	exit 1
fi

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
close_with_alt_f4 editorhost || true
if grep -qiE 'unhandled exception|page fault|assert' "$out/editorhost.log"; then
	fail "editorhost reported an error:"
	head -n 20 "$out/editorhost.log" >&2
fi

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed; screenshots in $out" >&2
	exit 1
fi
echo "editor: opened at 880 x 760, drawn, resized to 1320 x 1140, closed; screenshots in $out"
