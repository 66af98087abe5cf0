# Sourced by the standalone application's checks: a private JACK server with the dummy
# driver (no sound card, periods paced by the clock), known to our clients by its name
# alone, and the helpers the checks share. The server runs synchronously with a long
# client timeout: each period waits for every client to finish, so that a busy machine
# (the tests share it with builds) makes the run slower, never a period that a client
# missed and the recording with it. Needs $work; sets $pids for cleanup.
pids=""
cleanup() {
	for pid in $pids; do kill "$pid" 2>/dev/null || true; done
	for pid in $pids; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM
fail() {
	echo "FAIL: $*" >&2
	for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }; done
	exit 1
}
# wait_for SECONDS COMMAND...: retries COMMAND every 0.1 s
wait_for() {
	tries=$(($1 * 10))
	shift
	while ! "$@" >/dev/null 2>&1; do
		tries=$((tries - 1))
		[ "$tries" -gt 0 ] || return 1
		sleep 0.1
	done
}
JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_AUDIO_RESERVATION
# start_jack PERIOD: a server at 48 kHz with periods of PERIOD frames. Its name is the same
# on every run from the same work folder: a server stopped while a client is attached (as
# the lifecycle check does) stays listed in JACK's server registry in /dev/shm, which has
# room for eight, and only a server of the same name takes a dead one's place. With a name
# per process, every run would use up one more.
start_jack() {
	JACK_DEFAULT_SERVER="brak-$(basename "$work")-$(printf %s "$work" | cksum | cut -d' ' -f1)-$1"
	export JACK_DEFAULT_SERVER
	jackd --no-realtime --sync --timeout 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p "$1" \
		>"$work/jackd-$1.log" 2>&1 &
	jack_pid=$!
	pids="$pids $jack_pid"
	wait_for 10 jack_lsp || fail "jackd did not start"
}
stop_jack() {
	kill "$jack_pid" 2>/dev/null || true
	wait "$jack_pid" 2>/dev/null || true
}
# the application's ports are there
app_ready() { jack_lsp | grep -qx "Brakmoor 2.3:out_2"; }
