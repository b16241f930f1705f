#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Redraws the clock pictures from draw-clock.py: the smoothed sizes directly,
# and the 32-pixel pictures from their XPM artwork with ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
python3 draw-clock.py
for p in a b; do
  convert clock-$p.xpm -strip clock-$p.png
done
