#!/usr/bin/env bash
# Regenerates the measured pictures in docs/ from a built bundle: everything is rendered
# through brakhost, measured with brak_docsignal and drawn with gnuplot.
#   bash scripts/make-docs.sh [BUILD_DIR]     or     cmake --build build --target docs
# BUILD_DIR (default build/) must hold a built Brakmoor2_3.vst3, brakhost, brak_worstblock and
# brak_docsignal. gnuplot (Debian's gnuplot-nox) is installed if it is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="$(cd "${1:-${BRAK_BUILD_DIR:-$repo/build}}" && pwd)"
bundle="$build/VST3/Brakmoor2_3.vst3"
host="$build/tools/brakhost"
signal="$build/tools/brak_docsignal"
worstblock="$build/bench/brak_worstblock"
docs="$repo/docs"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for needed in "$bundle" "$host" "$signal" "$worstblock"; do
  [ -e "$needed" ] || { echo "make-docs: $needed is missing; build first" >&2; exit 1; }
done
if ! command -v gnuplot >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends gnuplot-nox
fi

render() { "$host" render "$bundle" "$@"; }
# The compressor as a plain gain computer: no saturation, no make-up, unity gains.
plain=(--set "Input Gain=0" --set "Output Gain=0" --set "Saturation=0" --set "Auto Makeup=Off")
# The same with the compressor out of the way, for the drive stages alone.
open=("${plain[@]}" --set "Ratio=1:1")

style='set terminal pngcairo size 900,540 font "DejaVu Sans,11" linewidth 1.5
set grid lc rgb "#d8d0c0"
set border lc rgb "#403828"
set key box opaque
set linetype 1 lc rgb "#1f4e79"
set linetype 2 lc rgb "#b8860b"
set linetype 3 lc rgb "#8b1a1a"
set linetype 4 lc rgb "#2e7d32"
set linetype 5 lc rgb "#6a3d9a"
set linetype 6 lc rgb "#555555"'

echo "make-docs: static curves"
step_db=1
hold=0.25
"$signal" staircase "$work/stairs.wav" -60 0 "$step_db" "$hold"
ratios=("1:1" "1.5:1" "2:1" "4:1" "10:1" "Inf:1")
plots=()
for r in "${ratios[@]}"; do
  name="${r//[:.]/_}"
  render "$work/stairs.wav" "$work/stairs-$name.wav" "${plain[@]}" \
    --set "Threshold=-20" --set "Ratio=$r" --set "Att/Rel=1176"
  "$signal" levels "$work/stairs-$name.wav" -60 "$step_db" "$hold" >"$work/static-$name.dat"
  plots+=("'$work/static-$name.dat' with lines title '$r'")
done
gnuplot <<GP
$style
set output '$docs/static-curves.png'
set title 'Static curves: output level against input level, threshold -20 dB'
set xlabel 'input level (dBFS, constant signal)'
set ylabel 'output level (dBFS)'
set xrange [-60:0]; set yrange [-60:0]
set key left top
set size ratio -1
plot $(IFS=,; echo "${plots[*]}")
GP

echo "make-docs: gain reduction against time"
"$signal" step "$work/step.wav" -30 -6 0.2 1.0 1.5
for character in LA-2A 1176; do
  render "$work/step.wav" "$work/step-$character.wav" "${plain[@]}" \
    --set "Threshold=-20" --set "Ratio=4:1" --set "Att/Rel=$character"
  "$signal" gain "$work/step.wav" "$work/step-$character.wav" 24 >"$work/gr-$character.dat"
done
gnuplot <<GP
$style
set output '$docs/gain-reduction-step.png'
set title 'Gain reduction for a level step from -30 to -6 dBFS and back (4:1, threshold -20 dB)'
set xlabel 'time (s)'
set ylabel 'gain reduction (dB)'
set xrange [0:2.7]; set yrange [-0.5:12]
set arrow from 0.2, graph 0 to 0.2, graph 1 nohead dt 2 lc rgb "#888888"
set arrow from 1.2, graph 0 to 1.2, graph 1 nohead dt 2 lc rgb "#888888"
plot '$work/gr-LA-2A.dat' using 1:(-\$2) with lines title 'Slow (LA-2A): 10 ms attack, 500 ms release', \
     '$work/gr-1176.dat' using 1:(-\$2) with lines title 'Fast (1176): 0.3 ms attack, 100 ms release'
GP

echo "make-docs: drive transfer curves"
"$signal" sine "$work/sine100.wav" 100 0.9 0.5
for stage in Overdrive Distortion Fuzz; do
  for amount in 25 50 100; do
    render "$work/sine100.wav" "$work/drive-$stage-$amount.wav" "${open[@]}" \
      --set "Oversample=OFF" --set "Drive Filter=10" \
      --set "$stage On=On" --set "$stage=$amount"
    "$signal" xy "$work/sine100.wav" "$work/drive-$stage-$amount.wav" 0.4 480 \
      >"$work/xy-$stage-$amount.dat"
  done
done
gnuplot <<GP
$style
set terminal pngcairo size 1200,460 font "DejaVu Sans,11" linewidth 1.5
set output '$docs/drive-transfer.png'
set multiplot layout 1,3 title 'Drive stages: output against input over one cycle of a 100 Hz sine at 0.9 (compressor at 1:1, crossover 10 Hz, oversampling off)'
set xrange [-1:1]; set yrange [-1.7:1.2]
set xlabel 'input sample'; set ylabel 'output sample'
set key right bottom
do for [stage in "Overdrive Distortion Fuzz"] {
  set title stage
  plot for [amount in "25 50 100"] sprintf('$work/xy-%s-%s.dat', stage, amount) with lines title amount.' %', \
       x with lines dt 2 lc rgb "#999999" title 'unchanged'
}
unset multiplot
GP

echo "make-docs: alias rejection"
"$signal" sine "$work/sine9k.wav" 9000 0.5 1.0
for os in OFF 4X 32X; do
  render "$work/sine9k.wav" "$work/fuzz-$os.wav" "${open[@]}" \
    --set "Fuzz On=On" --set "Fuzz=100" --set "Oversample=$os"
  "$signal" spectrum "$work/fuzz-$os.wav" 0.5 16384 >"$work/spectrum-$os.dat"
done
# One number per setting: the power of everything that is not 9 kHz or a multiple of it,
# relative to the whole output (bins within 60 Hz of a harmonic count as the harmonic).
{
  echo "# Oversample, power off the 9 kHz harmonics relative to the total (dB)"
  for os in OFF 4X 32X; do
    awk -v os="$os" '{ h = $1 / 9000; d = h - int(h + 0.5); if (d < 0) d = -d;
      p = 10 ^ ($2 / 10); if (d * 9000 < 60) on += p; else off += p }
      END { printf "%s %.1f\n", os, 10 * log(off / (on + off)) / log(10) }' "$work/spectrum-$os.dat"
  done
} >"$docs/alias-rejection.dat"
gnuplot <<GP
$style
set terminal pngcairo size 900,820 font "DejaVu Sans,11" linewidth 1.2
set output '$docs/alias-rejection.png'
set multiplot layout 3,1 title "Spectrum of a 9 kHz sine at 0.5 through the fuzz at 100 % at 48 kHz\\nthe only harmonic below 24 kHz is 18 kHz: every other line besides 9 kHz is aliasing"
set xrange [0:24]; set yrange [-140:5]
set ylabel 'dB re. peak'
set xtics 3
unset key
do for [os in "OFF 4X 32X"] {
  set title 'Oversample '.os
  if (os eq "32X") { set xlabel 'frequency (kHz)' }
  plot sprintf('$work/spectrum-%s.dat', os) using (\$1/1000):2 with lines lt 1
}
unset multiplot
GP

echo "make-docs: CPU cost"
: >"$work/cpu.dat"
drives=(--set "Overdrive On=On" --set "Distortion On=On" --set "Fuzz On=On")
rtf() { "$host" bench "$bundle" --seconds 4 --runs 3 "$@" | sed -n 's/^real-time factor: \([0-9.]*\)x.*/\1/p'; }
echo "\"drives off\" $(rtf --set "Oversample=OFF")" >>"$work/cpu.dat"
for os in OFF 4X 8X 16X 32X; do
  echo "\"$os\" $(rtf "${drives[@]}" --set "Oversample=$os")" >>"$work/cpu.dat"
done
cp "$work/cpu.dat" "$docs/cpu-cost.dat"
gnuplot <<GP
$style
set output '$docs/cpu-cost.png'
set title "Real-time factor (seconds of stereo 48 kHz audio per CPU second, one core)\nall three drive stages on at 50 %, for each Oversample setting"
set ylabel 'real-time factor (log scale)'
set logscale y
set yrange [1:*]
set style fill solid 0.8 border -1
set boxwidth 0.6
unset key
plot '$work/cpu.dat' using 0:2:xtic(1) with boxes lc rgb "#b8860b", \
     '' using 0:2:(sprintf("%.0fx", \$2)) with labels offset 0,0.8
GP

echo "make-docs: worst block (a few minutes)"
"$worstblock" --data "$work" >"$docs/worst-block.md"
cp "$work/worst-block.dat" "$docs/worst-block.dat"
bash "$here/plot-worst-block.sh" "$docs/worst-block.dat" "$docs/worst-block.png"

echo "make-docs: editor"
# The "Bass Grit" preset at a loud moment: about -6 dBFS in, 5 dB of reduction, the
# overdrive at half depth.
"$host" snapshot "$bundle" "$docs/editor-meters.png" \
  --set "Threshold=-20" --set "Ratio=3:1" --set "Att/Rel=LA-2A" --set "Auto Makeup=On" \
  --set "Saturation=20" --set "Overdrive On=On" --set "Overdrive=45" \
  --set "Drive Filter=120" --set "Oversample=8X" \
  --meters 0.25,0.45,0.82,0.80,0.81,0.79

echo "make-docs: done; pictures are in $docs"
