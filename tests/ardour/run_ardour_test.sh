#!/usr/bin/env bash
# End-to-end test in a real DAW: Ardour 7, headless, on its Dummy backend.
#   run_ardour_test.sh BUNDLE BRAKHOST WAVCOMPARE INPUT.wav [VST3_BUNDLE]
# Scans the bundle with Ardour's scanner, builds a session with Brakmoor 2.3 on a stereo
# track, runs INPUT through it and exports the result, which must match `brakhost render`
# of the same audio and settings. Then checks in a fresh Ardour that every setting comes
# back from the plug-in's saved state.
# BUNDLE may be the LV2 bundle (Brakmoor2_3.lv2): Ardour then finds it through LV2_PATH,
# keeps its settings as port values (the LV2 build's state), and the export must match
# `brakhost render` of VST3_BUNDLE, the VST 3 build, with the same settings. Everything Ardour writes stays in a temporary
# folder (private HOME and XDG folders), so the user's Ardour setup is never touched.
set -euo pipefail

bundle="$(realpath "$1")"; brakhost="$2"; wavcompare="$3"; input="$4"
lv2=no
case "$bundle" in *.lv2) lv2=yes ;; esac
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/brak-ardour.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
       XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share"
export VST3_PATH="$work/vst3"
mkdir -p "$HOME" "$VST3_PATH"

# Each setting as Ardour takes it (index:title:plain value, see engine.lua) and as
# brakhost takes it. A list (Ratio), the Oversample setting and two drive stages; every
# setting but Bypass differs from its default, so a lost one shows.
settings=(
	"0:Input Gain:3"        "Input Gain=3"
	"1:Threshold:-30"       "Threshold=-30"
	"2:Ratio:4"             "Ratio=4:1"
	"3:Att/Rel:1"           "Att/Rel=1176"
	"4:Auto Makeup:1"       "Auto Makeup=On"
	"5:Output Gain:-1.5"    "Output Gain=-1.5"
	"6:Saturation:40"       "Saturation=40"
	"7:Bypass:0"            "Bypass=Off"  # the LV2 build's "Enabled" control, see below
	"8:Overdrive On:1"      "Overdrive On=On"
	"9:Overdrive:30"        "Overdrive=30"
	"10:Distortion On:0"    "Distortion On=Off"
	"11:Distortion:70"      "Distortion=70"
	"12:Fuzz On:1"          "Fuzz On=On"
	"13:Fuzz:60"            "Fuzz=60"
	"14:Drive Filter:200"   "Drive Filter=200"
	"15:Oversample:2"       "Oversample=8X"
)
ardour_settings=(); brakhost_settings=()
for ((i = 0; i < ${#settings[@]}; i += 2)); do
	if [ "$lv2" = yes ] && [ "${settings[i]}" = "7:Bypass:0" ]; then
		ardour_settings+=("7:Enabled:1") # bypass off: processing enabled
		brakhost_settings+=(--set "${settings[i + 1]}")
		continue
	fi
	ardour_settings+=("${settings[i]}")
	brakhost_settings+=(--set "${settings[i + 1]}")
done

if [ "$lv2" = yes ]; then
	# LV2 needs no scan: Ardour reads the bundles on LV2_PATH (a copy, alone there, and
	# Debian's own LV2 folder for the vocabularies). The reference is the VST 3 build.
	export LV2_PATH="$work/lv2:/usr/lib/lv2"
	mkdir -p "$work/lv2"
	cp -r "$bundle" "$work/lv2/"
	BRAK_ARDOUR_LV2_URI="$(sed -n 's/^<\([a-z]*:[^>]*\)>$/\1/p' "$bundle/manifest.ttl" | head -n 1)"
	export BRAK_ARDOUR_LV2_URI
	reference="$(realpath "$5")"
else
	# Ardour reads only its scanner's cache, and trusts an entry only if it is newer (in
	# whole seconds) than the module. Scan a copy whose files are dated ten seconds back.
	cp -r "$bundle" "$VST3_PATH/"
	copy="$VST3_PATH/$(basename "$bundle")"
	find "$copy" -exec touch -d "@$(($(date +%s) - 10))" {} +
	LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$copy"
	reference="$copy"
fi

# Two seconds of INPUT with silence before and after. Before: three seconds, because the
# make-up's level trackers (0.4 s) remember what the plug-in ran before the material.
# Ardour runs it on silence for a while before the export starts, brakhost starts it
# fresh; with 8192 samples of lead the two then differ by up to 6e-5, after three
# seconds both trackers have settled on the silence level and agree to the bit. (The
# lead also covers the fade-in of Ardour's export.) After: 8192 samples, so that the
# region's fade-out meets only silence.
rate="$(soxi -r "$input")"
lead=$((3 * rate))
tail=8192
material=$((2 * rate))
ardour7-lua "$here/make_session.lua" "$work/session" brak "$rate" $((lead + material + tail)) \
	"${ardour_settings[@]}"

# Overwrite the recorded take (one mono float file per channel, its length kept) with
# the input audio.
left="$(ls "$work"/session/interchange/*/audiofiles/*%L.wav)"
right="$(ls "$work"/session/interchange/*/audiofiles/*%R.wav)"
frames="$(soxi -s "$left")"
sox "$input" -c 2 -e floating-point -b 32 "$work/in.wav" trim 0 "${material}s" \
	pad "${lead}s" "$((frames - lead - material))s"
sox "$work/in.wav" -e floating-point -b 32 "$left" remix 1
sox "$work/in.wav" -e floating-point -b 32 "$right" remix 2

# VST 3: remove Ardour's own copy of the values (its <Port> and <Controllable> entries),
# so the export and the reload below can only get them from the plug-in's state chunk:
# the processor's setState and the controller's setComponentState. An LV2 plug-in's
# state is its port values, which stay.
if [ "$lv2" = no ]; then
	sed -i -E '/^ *<Port id="[0-9]+" value="[^"]*"\/>$/d
	           /^ *<Controllable [^>]* parameter="[0-9]+"\/>$/d' "$work/session/brak.ardour"
	grep -q '<chunk>' "$work/session/brak.ardour"
fi

# ardour7-export fails now and then (about 1 run in 25; here it also hung once, and once,
# under load, it succeeded with a file of no audio at all): a time limit, an empty file
# counted as a failure, and two retries. A short or wrong export still fails below.
export_session() {
	rm -f "$work/export.wav"
	timeout 60 ardour7-export -b float -o "$work/export.wav" "$work/session" brak \
		>"$work/export.log" 2>&1 || return 1
	[ "$(soxi -s "$work/export.wav" 2>/dev/null || echo 0)" -gt 0 ] || {
		echo "ardour7-export wrote no audio" >>"$work/export.log"
		return 1
	}
}
"$brakhost" render "$reference" "$work/in.wav" "$work/render.wav" "${brakhost_settings[@]}" 2>/dev/null

# The plug-in is deterministic and its output does not depend on the block size, and
# Ardour's track and master at unity pass float samples unchanged, so the two files
# should agree exactly. The tolerance, 1e-6 (about 8 steps of single precision at the
# output's peak level of about 1), leaves room for a few float roundings in a host's gain
# stages; anything from a different setting or a sample offset is far larger.
# Under load, Ardour's export now and then comes out whole but a few samples late (16 were
# seen): the same audio to the last bit, only shifted, which wavcompare reports as its best
# match. That, and nothing else, is exported again, twice at most; any other difference
# fails at once.
for attempt in 1 2 3; do
	export_session || export_session || export_session || { cat "$work/export.log"; exit 1; }
	if "$wavcompare" "$work/export.wav" "$work/render.wav" "$lead" 1e-6 >"$work/compare.log" 2>&1; then
		cat "$work/compare.log"
		break
	fi
	cat "$work/compare.log"
	if [ "$attempt" -lt 3 ] &&
	   grep -Eq 'best match A\[i[-+][0-9]+\] = B\[i\] with max \|A-B\| = 0$' "$work/compare.log"; then
		echo "ardour end-to-end: the export came out shifted; exporting again"
		continue
	fi
	exit 1
done

ardour7-lua "$here/check_params.lua" "$work/session" brak "${ardour_settings[@]}"
echo "ardour end-to-end ($(basename "$bundle")): passed"
