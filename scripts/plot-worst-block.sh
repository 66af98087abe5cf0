#!/usr/bin/env bash
# Draws docs/worst-block.png from brak_worstblock's --data output: for each setting the
# spread of the steady run's block times against their median, and the stall figures of
# the steady run and of the worst host event against the 3x target.
#   bash scripts/plot-worst-block.sh DATA_FILE OUTPUT_PNG
# (scripts/make-docs.sh runs the measurement and calls this.)
set -euo pipefail

data="$1"
output="$2"
gnuplot <<GP
set terminal pngcairo size 1100,600 font "DejaVu Sans,11" linewidth 1.5
set grid ytics lc rgb "#d8d0c0"
set border lc rgb "#403828"
set key box opaque top right
set lmargin 10
set bmargin 5
set output '$output'
set title "Block time against the setting's median, 48 kHz, every process() call timed on the thread's CPU clock\nbox: 25th to 75th percentile, whiskers: 0.1st to 99.9th (steady run)"
set ylabel 'block time / median (log scale)'
set logscale y
set yrange [0.5:200]
set xrange [-0.7:15.7]
set xtics rotate by 30 right font ",10"
set style fill solid 0.5 border -1
set boxwidth 0.5
plot '$data' using 1:4:3:6:5:xtic(2) with candlesticks lc rgb "#b8860b" title 'steady run', \
     '' using 1:7 with points pt 1 ps 1.2 lc rgb "#555555" title 'maximum, one run (machine interrupts included)', \
     '' using 1:8 with points pt 7 ps 1.2 lc rgb "#1f4e79" title 'stall, steady (slowest block, fastest of 3 runs)', \
     '' using 1:9 with points pt 5 ps 1.2 lc rgb "#8b1a1a" title 'stall, worst host event', \
     3 with lines dt 2 lc rgb "#8b1a1a" title '3x target'
GP
