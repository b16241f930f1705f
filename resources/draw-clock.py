#!/usr/bin/env python3
"""Draws the program's alarm clock, 32 x 32 in a 16-colour palette.

Writes clock-a.xpm (the program icon, hands at ten past ten) and clock-b.xpm
(the same clock, hands at twenty to four) next to this file. The XPM files are
the artwork; render.sh runs this and makes the PNGs from them with
ImageMagick. Run render.sh again after changing a shape.
"""

import math
import os

SIZE = 32
CX, CY = 16.0, 18.0          # centre of the face, in pixel-edge coordinates
FACE, RIM, BODY, EDGE = 8.6, 9.6, 10.9, 11.9

# Characters and colours, all from the classic 16-colour palette.
PALETTE = {
    " ": "None",
    "k": "#000000",  # outlines, ticks, hands
    "d": "#808080",  # shadowed half of the case, minor ticks
    "g": "#C0C0C0",  # the grey case and bells
    "w": "#FFFFFF",  # the face and the highlights
    "r": "#FF0000",  # the hub
}


def inside(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) <= r


def near_segment(x, y, ax, ay, bx, by, width):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) <= width


def hand_end(degrees, length):
    a = math.radians(degrees)
    return CX + length * math.sin(a), CY - length * math.cos(a)


def draw(hour_degrees, minute_degrees):
    grid = [[" "] * SIZE for _ in range(SIZE)]

    def paint(test, colour):
        for py in range(SIZE):
            for px in range(SIZE):
                if test(px + 0.5, py + 0.5):
                    grid[py][px] = colour

    # Legs, then the two bells and the hammer behind the case.
    for side in (-1, 1):
        foot = (CX + side * 8.5, 30.5)
        paint(lambda x, y, f=foot, s=side: near_segment(x, y, CX + s * 6.0, 27.0, f[0], f[1], 1.0), "k")
        bell = (CX + side * 9.0, 7.5)
        paint(lambda x, y, b=bell: inside(x, y, b[0], b[1], 5.0), "k")
        paint(lambda x, y, b=bell: inside(x, y, b[0], b[1], 4.0), "g")
        paint(lambda x, y, b=bell: inside(x, y, b[0] - 1.2, b[1] - 1.2, 1.2), "w")
    paint(lambda x, y: near_segment(x, y, CX, 2.5, CX, 6.5, 0.8), "k")
    paint(lambda x, y: near_segment(x, y, CX - 3.0, 2.5, CX + 3.0, 2.5, 0.8), "k")

    # The case: a black edge, grey body shaded to the lower right, a dark rim.
    paint(lambda x, y: inside(x, y, CX, CY, EDGE), "k")
    paint(lambda x, y: inside(x, y, CX, CY, BODY), "g")
    paint(lambda x, y: inside(x, y, CX, CY, BODY) and (x - CX) + (y - CY) > 6.0, "d")
    paint(lambda x, y: inside(x, y, CX, CY, RIM), "d")
    paint(lambda x, y: inside(x, y, CX, CY, FACE), "w")

    # Hour marks: strong at 12, 3, 6 and 9, light elsewhere.
    for hour in range(12):
        ex, ey = hand_end(hour * 30, 7.4)
        px, py = int(ex), int(ey)
        grid[py][px] = "k" if hour % 3 == 0 else "d"

    hx, hy = hand_end(hour_degrees, 4.6)
    mx, my = hand_end(minute_degrees, 7.0)
    paint(lambda x, y: near_segment(x, y, CX, CY, hx, hy, 0.95), "k")
    paint(lambda x, y: near_segment(x, y, CX, CY, mx, my, 0.7), "k")
    paint(lambda x, y: inside(x, y, CX, CY, 1.0), "r")
    return grid


def write_xpm(path, name, grid):
    lines = ["/* XPM */", "static const char *%s[] = {" % name,
             '"%d %d %d 1",' % (SIZE, SIZE, len(PALETTE))]
    lines += ['"%s c %s",' % (ch, colour) for ch, colour in PALETTE.items()]
    lines += ['"%s",' % "".join(row) for row in grid]
    lines[-1] = lines[-1].rstrip(",")
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    # Picture A: ten past ten. Picture B: twenty to four.
    write_xpm(os.path.join(here, "clock-a.xpm"), "clock_a", draw(10 * 30 + 5, 60))
    write_xpm(os.path.join(here, "clock-b.xpm"), "clock_b", draw(3 * 30 + 20, 240))
