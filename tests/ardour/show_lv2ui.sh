#!/bin/bash
# Ardour 7's own window showing the LV2 UI on a track, for a look by eye (not a ctest: it
# drives Ardour's dialogs by their places on a 1600 x 1200 screen, which a new Ardour
# may move). A session with the LV2 build on a track and three settings is made with
# ardour7-lua, then opened in Ardour on a private Xvfb and a private dummy JACK server;
# the mixer's double-click on the plug-in opens its UI. Writes ardour.png (the screen)
# and lv2ui.png (the UI's window), and compares the UI's window with the VST 3 editor's
# snapshot at the same settings, as lv2ui_jalv does.
#
# usage: show_lv2ui.sh LV2_BUNDLE VST3_BUNDLE BRAKHOST PNGCOMPARE OUTDIR
set -euo pipefail

lv2="$(realpath "$1")"; vst3="$(realpath "$2")"; brakhost="$3"; pngcompare="$4"; out="$5"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/brak-ardour-ui.XXXXXX")"
pids=()
cleanup() {
	for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
	for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
	rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
       XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
# Ardour's first-run wizard is skipped when it has run before.
mkdir -p "$XDG_CONFIG_HOME/ardour7" "$work/lv2"
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cp -r "$lv2" "$work/lv2/"
export LV2_PATH="$work/lv2:/usr/lib/lv2"
export BRAK_ARDOUR_LV2_URI="$(sed -n 's/^<\([a-z]*:[^>]*\)>$/\1/p' "$lv2/manifest.ttl" | head -n 1)"
ardour7-lua "$here/make_session.lua" "$work/session" brak 48000 48000 \
	"0:Input Gain:3" "1:Threshold:-30" "2:Ratio:4" >"$work/session.log" 2>&1

Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp >"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do grep -q . "$work/display" && break; sleep 0.2; done
export DISPLAY=":$(head -n 1 "$work/display")"
export JACK_DEFAULT_SERVER="brak-ardour-$$" JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
pids+=($!)
sleep 2
ardour "$work/session/brak.ardour" >"$out/ardour.log" 2>&1 &
pids+=($!)
sleep 20
click() { xdotool mousemove "$1" "$2" click 1; sleep "$3"; }
click 972 640 6        # "Engine I/O device has changed": OK
click 806 458 1.5      # Audio/MIDI Setup: Audio System
click 760 481 3        # ... JACK (already running)
click 1086 760 15      # Connect to JACK
click 1326 72 3        # the Mixer
xdotool mousemove 340 206 click --repeat 2 --delay 80 1   # the plug-in on track T
sleep 5
import -window root "$out/ardour.png"
window=$(xwininfo -root -tree | awk '/ 880x760\+/ { w = $1 } END { print w }')
[ -n "$window" ] || { echo "no UI window in Ardour" >&2; exit 1; }
import -window "$window" "$out/lv2ui.png"
"$brakhost" snapshot "$vst3" "$out/vst3-snapshot.png" --set "Input Gain=3" \
	--set "Threshold=-30" --set "Ratio=4:1" >/dev/null 2>&1
echo "Ardour's LV2 UI against the VST 3 snapshot at the same settings:"
"$pngcompare" "$out/lv2ui.png" "$out/vst3-snapshot.png"
