#!/usr/bin/env bash
# Runs the SDK's validator (built from source with the SDK) on a bundle and fails
# unless it reports tests and no failure.
#   run_validator.sh RUNNER VALIDATOR normal|extensive BUNDLE
# RUNNER starts the validator (the Wine wrapper for the Windows build, "-" for none).
set -euo pipefail

runner=$1
validator=$2
mode=$3
bundle=$4

args=()
[ "$mode" = extensive ] && args+=(-e)
cmd=("$validator" "${args[@]}" "$bundle")
[ "$runner" != - ] && cmd=("$runner" "${cmd[@]}")

status=0
output=$("${cmd[@]}" 2>&1) || status=$?
# The last lines name every failed test; the result line sums them up.
result=$(printf '%s\n' "$output" | grep -E 'Result: [0-9]+ tests passed, [0-9]+ tests failed' | tail -n 1 || true)
if [ -z "$result" ]; then
	printf '%s\n' "$output" | tail -n 40 >&2
	echo "FAIL: the validator printed no result line (exit status $status)" >&2
	exit 1
fi
echo "validator ($mode): $(printf '%s' "$result" | sed 's/^[^R]*//')"
failed=$(printf '%s\n' "$result" | sed -E 's/.*, ([0-9]+) tests failed.*/\1/')
passed=$(printf '%s\n' "$result" | sed -E 's/.*Result: ([0-9]+) tests passed.*/\1/')
if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
	printf '%s\n' "$output" | grep -iE 'fail|error' | head -n 40 >&2 || true
	echo "FAIL: exit status $status, $passed passed, $failed failed" >&2
	exit 1
fi
