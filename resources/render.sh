#!/usr/bin/env bash
# Redraws the clock pictures from draw-clock.py and makes the PNGs the program
# and its packages use. Nearest-neighbour scaling keeps the 16-colour pixels
# sharp at the larger sizes.
set -euo pipefail
cd "$(dirname "$0")"
python3 draw-clock.py
for p in a b; do
  convert clock-$p.xpm -strip clock-$p.png
done
for size in 48 64 128 256; do
  convert clock-a.png -filter point -resize ${size}x${size} -strip runbell-$size.png
done
