#!/bin/bash
# The application's audio, bit for bit: on a private JACK server (dummy driver, 48 kHz),
# brak_jackplayrecord plays a clip into the application's inputs and records its outputs
# in the same periods; each recording must equal brakhost's render of the same clip and
# settings through the VST 3 bundle with blocks of the period's length: largest
# difference 0. The table runs at periods of 512 and of 64 (live use), through --set and
# through --preset (a factory preset by name, and the same preset's .vstpreset file); and
# once with the server changing its buffer size under the running application.
#
# The application runs on silence from its start until the clip comes, and some settings
# remember silence: with Auto Makeup the input level tracker falls from its rest toward the
# silence floor. So the clip starts after a lead of silence long enough for every state to
# settle exactly (the tracker, with its 0.4 s time constant, stops moving in floating point
# after 3 s; 2.5 s still leave 2.4e-5 of difference): the file played and rendered is
# that lead and the clip. The lead is whole
# periods at either length, so blocks line up too. (The recordings are compared as written:
# sox would pass them through its 32-bit integers and round them.)
#
# usage: check_audio.sh APP PLAYRECORD WAVCOMPARE BRAKHOST VST3_BUNDLE PRESET_DIR CLIP WORKDIR
set -euo pipefail

app=$1 playrecord=$2 wavcompare=$3 brakhost=$4 vst3=$5 presets=$6 source_clip=$7 work=$8
for tool in jackd jack_lsp jack_bufsize sox; do
	command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/jackserver.sh"

# Two seconds of the demo clip at the server's rate: drums and bass, loud enough to
# compress and drive.
clip=$work/clip.wav
sox "$source_clip" -r 48000 -e floating-point -b 32 "$clip" trim 0 2
lead=192000 # 4 s: 375 periods of 512, 3000 of 64
sox -n -r 48000 -c 2 -e floating-point -b 32 "$work/lead.wav" trim 0 "${lead}s"
sox "$work/lead.wav" "$clip" "$work/lead-clip.wav" 2>/dev/null
clip=$work/lead-clip.wav

# name|settings, ";" between "Title=value" texts; "@Name" is a factory preset. Levels are
# ones the VST 3 build's normalised parameters hold exactly, so that both sides run the
# very same plain values.
table=(
	"defaults|"
	"compressor|Input Gain=6;Threshold=-30;Ratio=4:1;Att/Rel=1176;Auto Makeup=On;Saturation=50"
	"overdrive-4x|Overdrive On=On;Overdrive=75;Oversample=4X"
	"overdrive-32x|Overdrive On=On;Overdrive=75;Oversample=32X"
	"distortion-4x|Distortion On=On;Distortion=75;Oversample=4X"
	"distortion-32x|Distortion On=On;Distortion=75;Oversample=32X"
	"fuzz-4x|Fuzz On=On;Fuzz=75;Oversample=4X"
	"fuzz-32x|Fuzz On=On;Fuzz=75;Oversample=32X"
	"bypass|Threshold=-30;Fuzz On=On;Bypass=On"
	"preset|@Drum Bus Punch"
)

# record PERIOD NAME ARGS... [-- PLAYRECORD_ARGS...]: the application with ARGS, the clip
# through it
record() {
	period=$1 name=$2
	shift 2
	args=()
	while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
		args+=("$1")
		shift
	done
	[ "$#" -eq 0 ] || shift
	export XDG_CONFIG_HOME="$work/config-$period-$name"
	"$app" --no-gui "${args[@]}" >"$work/app.log" 2>&1 &
	app_pid=$!
	wait_for 10 app_ready || fail "$name: the application's ports did not appear"
	"$playrecord" "$clip" "$work/app-$period-$name.wav" "Brakmoor 2.3" "$@" \
		>"$work/playrecord.log" 2>&1 || fail "$name: recording failed"
	kill -TERM "$app_pid"
	status=0
	wait "$app_pid" || status=$?
	[ "$status" -eq 0 ] || fail "$name: the application ended with status $status"
}

for period in 512 64; do
	start_jack "$period"
	for row in "${table[@]}"; do
		name=${row%%|*}
		settings=${row#*|}
		app_args=()
		host_args=()
		if [ "${settings:0:1}" = "@" ]; then
			app_args=(--preset "${settings:1}")
			host_args=(--preset "$presets/${settings:1}.vstpreset")
		elif [ -n "$settings" ]; then
			IFS=';' read -r -a texts <<<"$settings"
			for text in "${texts[@]}"; do
				app_args+=(--set "$text")
				host_args+=(--set "$text")
			done
		fi
		record "$period" "$name" "${app_args[@]}"
		"$brakhost" render "${host_args[@]}" --block "$period" "$vst3" "$clip" \
			"$work/host-$period-$name.wav" >"$work/brakhost.log" 2>&1 || fail "$name: brakhost render"
		result=$("$wavcompare" "$work/app-$period-$name.wav" "$work/host-$period-$name.wav" 0 0) ||
			fail "$name at $period differs from brakhost's render: $result"
		echo "period $period, $name: $result"
	done
	# The same preset as a file gives the same audio as by its name.
	record "$period" preset-file --preset "$presets/Drum Bus Punch.vstpreset"
	"$wavcompare" "$work/app-$period-preset-file.wav" "$work/app-$period-preset.wav" 0 0 \
		>/dev/null || fail "--preset FILE.vstpreset and --preset NAME differ at $period"
	# The server changes its buffer size under the running application, from 512 to 256,
	# one second into the lead of silence (JACK's frame time jumps there, where the file
	# is silent): the clip after it equals brakhost's render with blocks of 256.
	if [ "$period" = 512 ]; then
		record_args=(--set "Threshold=-30" --set "Auto Makeup=On")
		record "$period" resized "${record_args[@]}" -- --resize 256 --resize-at 48000
		[ "$(jack_bufsize)" = 256 ] || fail "the server did not change its buffer size"
		"$brakhost" render "${record_args[@]}" --block 256 "$vst3" "$clip" \
			"$work/host-resized.wav" >"$work/brakhost.log" 2>&1 || fail "resized: brakhost render"
		result=$("$wavcompare" "$work/app-$period-resized.wav" "$work/host-resized.wav" 0 0) ||
			fail "after the buffer size change the audio differs from brakhost's: $result"
		echo "periods of 512 changed to 256, compressor with Auto Makeup: $result"
	fi
	# The settings mattered: the driven recording is not the plain one.
	! "$wavcompare" "$work/app-$period-defaults.wav" "$work/app-$period-fuzz-32x.wav" 0 0 \
		>/dev/null || fail "the settings made no difference"
	stop_jack
done
echo "PASS"
