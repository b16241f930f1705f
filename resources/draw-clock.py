#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's alarm clock.

Picture A is the program icon, hands at ten past ten; picture B is the same
clock with its hands at twenty to four.

At 32 x 32 the clock is drawn pixel by pixel in a 16-colour palette:
clock-a.xpm and clock-b.xpm, which render.sh turns into clock-a.png and
clock-b.png. Every other size (the icon theme sizes, and the pictures a 2x
screen asks for) is drawn from the same shapes at that size with smoothed
edges, straight into clock-a-SIZE.png and clock-b-SIZE.png (picture B up
to 128 pixels, as it is only a window icon): a 32-pixel picture scaled up
would blur or turn blocky. Run render.sh again after changing a shape.
"""

import math
import os
import struct
import zlib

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


# --- Smooth drawing at any size ------------------------------------------
# The same shapes in the same 32-unit coordinates, tested from the topmost
# down at several points inside each pixel; a pixel takes the average colour
# of its points, so edges are smoothed at every size.

SMOOTH_SIZES = (16, 22, 24, 48, 64, 96, 128, 256)
RGB = {ch: tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))
       for ch, c in PALETTE.items() if c != "None"}


def shapes(hour_degrees, minute_degrees, unit):
    """(test, colour) pairs from the topmost shape down. `unit` is one pixel
    of the target size in 32-unit coordinates. A stroke never gets thinner
    than about one pixel, and below 32 pixels the clock sheds the detail a
    few pixels cannot carry (light hour marks, the dark rim), so that the
    hands still read."""
    small = unit > 1.0

    def stroke(half_width):
        return max(half_width, (0.75 if small else 0.5) * unit)

    hx, hy = hand_end(hour_degrees, 4.6)
    mx, my = hand_end(minute_degrees, 7.0)
    top = [
        (lambda x, y: inside(x, y, CX, CY, 0.6 * unit if small else 1.0), "r"),
        (lambda x, y: near_segment(x, y, CX, CY, mx, my, stroke(0.7)), "k"),
        (lambda x, y: near_segment(x, y, CX, CY, hx, hy, stroke(0.95)), "k"),
    ]
    # Hour marks: short strokes toward the rim, strong at 12, 3, 6 and 9.
    for hour in range(12):
        strong = hour % 3 == 0
        if small and (not strong or unit > 1.5):
            continue
        ax, ay = hand_end(hour * 30, 6.5 if strong else 7.0)
        bx, by = hand_end(hour * 30, 7.9)
        top.append((lambda x, y, a=(ax, ay, bx, by), w=stroke(0.45 if strong else 0.3):
                    near_segment(x, y, a[0], a[1], a[2], a[3], w), "k" if strong else "d"))
    edge_width = max(EDGE - BODY, unit)
    top += [(lambda x, y: inside(x, y, CX, CY, FACE), "w")]
    if not small:
        top += [(lambda x, y: inside(x, y, CX, CY, RIM), "d")]
    top += [
        (lambda x, y: inside(x, y, CX, CY, EDGE - edge_width) and (x - CX) + (y - CY) > 6.0, "d"),
        (lambda x, y: inside(x, y, CX, CY, EDGE - edge_width), "g"),
        (lambda x, y: inside(x, y, CX, CY, EDGE), "k"),
        (lambda x, y: near_segment(x, y, CX - 3.0, 2.5, CX + 3.0, 2.5, stroke(0.8)), "k"),
        (lambda x, y: near_segment(x, y, CX, 2.5, CX, 6.5, stroke(0.8)), "k"),
    ]
    for side in (-1, 1):
        bell = (CX + side * 9.0, 7.5)
        foot = (CX + side * 8.5, 30.5)
        top += [
            (lambda x, y, b=bell: not small and inside(x, y, b[0] - 1.2, b[1] - 1.2, 1.2), "w"),
            (lambda x, y, b=bell: inside(x, y, b[0], b[1], 5.0 - max(1.0, unit)), "g"),
            (lambda x, y, b=bell: inside(x, y, b[0], b[1], 5.0), "k"),
            (lambda x, y, s=side, f=foot:
             near_segment(x, y, CX + s * 6.0, 27.0, f[0], f[1], stroke(1.0)), "k"),
        ]
    return top


def colour_at(layers, x, y):
    for test, colour in layers:
        if test(x, y):
            return colour
    return None


def draw_smooth(size, hour_degrees, minute_degrees, samples=4):
    """Rows of (r, g, b, a) for a size x size picture."""
    unit = SIZE / size
    layers = shapes(hour_degrees, minute_degrees, unit)
    offsets = [(i + 0.5) / samples for i in range(samples)]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = hits = 0
            for oy in offsets:
                for ox in offsets:
                    colour = colour_at(layers, (px + ox) * unit, (py + oy) * unit)
                    if colour is not None:
                        cr, cg, cb = RGB[colour]
                        r, g, b, hits = r + cr, g + cg, b + cb, hits + 1
            if hits:
                row.append((round(r / hits), round(g / hits), round(b / hits),
                            round(255 * hits / (samples * samples))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def write_png(path, rows):
    """An 8-bit RGBA PNG, written with the standard library alone."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# Picture A: ten past ten. Picture B: twenty to four.
PICTURES = {"a": (10 * 30 + 5, 60), "b": (3 * 30 + 20, 240)}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, hands in PICTURES.items():
        write_xpm(os.path.join(here, "clock-%s.xpm" % name), "clock_" + name, draw(*hands))
        # Picture B only ever serves as a window icon, never in the icon
        # theme: up to the 128 pixels a 2x screen asks of a window icon.
        for size in (n for n in SMOOTH_SIZES if name == "a" or n <= 128):
            write_png(os.path.join(here, "clock-%s-%d.png" % (name, size)),
                      draw_smooth(size, *hands))
