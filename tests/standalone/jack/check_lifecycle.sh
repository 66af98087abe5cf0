#!/bin/bash
# The standalone application's life on a private JACK server: what it says and does at the
# start and the end, and its settings between runs.
#   1. no server: one line saying so and how to start one, exit status 2;
#   2. bad --set/--preset values and unknown options: one line each, exit status 1, before
#      the client appears and with the settings file left as it was;
#   3. settings persist: a run with --set values ended by SIGINT, a second run without
#      options plays the same audio (equal to brakhost's render of those settings); SIGTERM
#      saves the same file;
#   4. a cut-short, longer or foreign settings file: the defaults (the file a first run
#      saves), one line of warning, and the file's bytes kept as settings.bad;
#   5. the server stopped under the running application: it says so, ends with status 0
#      and has saved its settings.
#
# usage: check_lifecycle.sh APP PLAYRECORD WAVCOMPARE BRAKHOST VST3_BUNDLE CLIP WORKDIR
set -euo pipefail

app=$1 playrecord=$2 wavcompare=$3 brakhost=$4 vst3=$5 source_clip=$6 work=$7
for tool in jackd jack_lsp sox; do
	command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/jackserver.sh"

# one_line FILE: FILE holds exactly one line
one_line() { [ "$(wc -l <"$1")" -eq 1 ]; }
settings_of() { echo "$work/$1/brakmoor2.3/settings"; }

# start_app CONFIG ARGS...: the application with its settings in $work/CONFIG, until ready
start_app() {
	config=$1
	shift
	XDG_CONFIG_HOME="$work/$config" "$app" --no-gui "$@" >"$work/app.out" 2>"$work/app.err" &
	app_pid=$!
	wait_for 10 app_ready || fail "the application's ports did not appear ($*)"
}
# stop_app SIGNAL: ends it with SIGNAL; it must end with status 0
stop_app() {
	kill "-$1" "$app_pid"
	status=0
	wait "$app_pid" || status=$?
	[ "$status" -eq 0 ] || fail "the application ended with status $status after SIG$1"
}

# 1. no server
export JACK_DEFAULT_SERVER="brak-standalone-$$-none"
status=0
XDG_CONFIG_HOME="$work/none" "$app" --no-gui >"$work/none.out" 2>"$work/none.err" || status=$?
[ "$status" -eq 2 ] || fail "no server: exit status $status, not 2"
one_line "$work/none.err" || fail "no server: not one line: $(cat "$work/none.err")"
grep -q "no JACK server is running" "$work/none.err" && grep -q "jackd" "$work/none.err" ||
	fail "no server: $(cat "$work/none.err")"
echo "no server: status 2: $(cat "$work/none.err")"

start_jack 512

# Two seconds of the demo clip after a lead of silence (see check_audio.sh: Auto Makeup's
# tracker settles on silence within 3 s).
sox "$source_clip" -r 48000 -e floating-point -b 32 "$work/clip.wav" trim 0 1
sox -n -r 48000 -c 2 -e floating-point -b 32 "$work/lead.wav" trim 0 192000s
sox "$work/lead.wav" "$work/clip.wav" "$work/lead-clip.wav" 2>/dev/null
clip=$work/lead-clip.wav
sets=(--set "Threshold=-30" --set "Auto Makeup=On" --set "Fuzz On=On" --set "Oversample=4X")

# 3. settings persist
start_app persist "${sets[@]}"
"$playrecord" "$clip" "$work/first.wav" "Brakmoor 2.3" >"$work/playrecord.log" 2>&1 ||
	fail "first run: recording failed"
stop_app INT
[ "$(stat -c %s "$(settings_of persist)")" -eq 64 ] || fail "the saved settings are not 64 bytes"
start_app persist
"$playrecord" "$clip" "$work/second.wav" "Brakmoor 2.3" >"$work/playrecord.log" 2>&1 ||
	fail "second run: recording failed"
stop_app TERM
"$brakhost" render "${sets[@]}" --block 512 "$vst3" "$clip" "$work/host.wav" >/dev/null 2>&1 ||
	fail "brakhost render"
result=$("$wavcompare" "$work/second.wav" "$work/first.wav" 0 0) ||
	fail "the second run plays differently: $result"
echo "second run against the first: $result"
result=$("$wavcompare" "$work/second.wav" "$work/host.wav" 0 0) ||
	fail "the second run is not the settings' render: $result"
echo "second run against brakhost with the settings: $result"
start_app term "${sets[@]}"
stop_app TERM
cmp -s "$(settings_of term)" "$(settings_of persist)" || fail "SIGTERM saved other settings than SIGINT"

# 2. bad options: refused before anything starts, the saved settings untouched
cp "$(settings_of persist)" "$work/kept-settings"
printf 'not a preset' >"$work/foreign.vstpreset"
bad=(
	"--set|Nothing=1|no setting titled"
	"--set|Threshold=-90|Threshold"
	"--set|Ratio=5:1|Ratio"
	"--preset|No Such Preset|no factory preset is named"
	"--preset|$work/missing.vstpreset|cannot open"
	"--preset|$work/foreign.vstpreset|no VST 3 preset file"
	"--frobnicate||unknown option"
)
for row in "${bad[@]}"; do
	IFS='|' read -r option value says <<<"$row"
	args=("$option")
	[ -z "$value" ] || args+=("$value")
	status=0
	XDG_CONFIG_HOME="$work/persist" "$app" --no-gui "${args[@]}" >"$work/bad.out" 2>"$work/bad.err" ||
		status=$?
	[ "$status" -eq 1 ] || fail "${args[*]}: exit status $status, not 1"
	one_line "$work/bad.err" && grep -q -- "$says" "$work/bad.err" ||
		fail "${args[*]}: $(cat "$work/bad.err")"
	cmp -s "$(settings_of persist)" "$work/kept-settings" || fail "${args[*]}: the settings file changed"
	echo "${args[*]}: status 1: $(cat "$work/bad.err")"
done

# 4. bad settings files
start_app first-run
stop_app TERM
defaults=$(settings_of first-run)
printf 'short' >"$work/cut-short"
head -c 65 "$defaults" >"$work/longer" && printf 'x' >>"$work/longer"
printf '%064d' 0 | tr 0 a >"$work/foreign"
for file in cut-short longer foreign; do
	mkdir -p "$work/bad-$file/brakmoor2.3"
	cp "$work/$file" "$(settings_of "bad-$file")"
	start_app "bad-$file"
	stop_app TERM
	one_line "$work/app.err" || fail "$file: $(cat "$work/app.err")"
	grep -q "warning: settings file" "$work/app.err" && grep -q "settings.bad" "$work/app.err" ||
		fail "$file: no warning: $(cat "$work/app.err")"
	cmp -s "$(settings_of "bad-$file").bad" "$work/$file" || fail "$file: not kept as settings.bad"
	cmp -s "$(settings_of "bad-$file")" "$defaults" || fail "$file: the run did not start from the defaults"
	echo "$file settings: $(cat "$work/app.err")"
done

# 5. the server stopped under the running application
start_app gone "${sets[@]}"
stop_jack
status=0
for _ in $(seq 100); do
	kill -0 "$app_pid" 2>/dev/null || break
	sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the application still runs 10 s after its server stopped"
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "server gone: exit status $status"
grep -q "the JACK server went away; the settings are saved" "$work/app.err" ||
	fail "server gone: $(cat "$work/app.err")"
cmp -s "$(settings_of gone)" "$(settings_of persist)" || fail "server gone: the settings were not saved"
echo "server gone: status 0: $(grep "went away" "$work/app.err")"
echo "PASS"
