#!/usr/bin/env python3
"""Draws the sample build's icon.png and background.png.

Only the standard library is used (zlib and struct write the PNG), and every
pixel comes from fixed formulas and a fixed-seed generator, so running the
script again gives the same bytes.

    python3 scripts/make-sample-images.py [OUTPUT_DIR]

OUTPUT_DIR defaults to builtin/vellmora_menu beside this script's folder.
"""

import math
import os
import struct
import sys
import zlib


# --- PNG writing -------------------------------------------------------------

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _filter_rows(rows, bpp):
    """Picks per row the cheapest of the None, Sub and Up filters: smooth skies
    and flat hills shrink to almost nothing under one of them."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        sub = bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(row)))
        up = bytes((row[i] - previous[i]) & 0xFF for i in range(len(row)))
        candidates = [(0, row), (1, sub), (2, up)]

        def cost(candidate):
            return sum(b if b < 128 else 256 - b for b in candidate[1])

        kind, data = min(candidates, key=cost)
        out.append(kind)
        out += data
        previous = row
    return bytes(out)


def write_png(path, width, height, rows, channels):
    color_type = {3: 2, 4: 6}[channels]
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    data = zlib.compress(_filter_rows(rows, channels), 9)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", header))
        f.write(_chunk(b"IDAT", data))
        f.write(_chunk(b"IEND", b""))


# --- small helpers -----------------------------------------------------------

def hex_color(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(color, factor):
    return tuple(min(255.0, c * factor) for c in color)


class Lcg:
    """A fixed-seed generator, so the stars do not move between runs."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF


# --- the icon: a voxel block with an ember burning on it ----------------------

class Parallelogram:
    def __init__(self, origin, e1, e2, color):
        self.origin, self.e1, self.e2, self.color = origin, e1, e2, color
        self.det = e1[0] * e2[1] - e1[1] * e2[0]

    def local(self, x, y):
        dx, dy = x - self.origin[0], y - self.origin[1]
        u = (dx * self.e2[1] - dy * self.e2[0]) / self.det
        v = (self.e1[0] * dy - self.e1[1] * dx) / self.det
        return u, v

    def sample(self, x, y):
        u, v = self.local(x, y)
        if not (0 <= u <= 1 and 0 <= v <= 1):
            return None
        # The seams between the 2x2 voxels and a dark rim give the block its
        # crafted look; widths are in face units, so they follow the slant.
        rim = min(u, v, 1 - u, 1 - v)
        seam = min(abs(u - 0.5), abs(v - 0.5))
        if rim < 0.035:
            return shade(self.color, 0.45)
        if seam < 0.018:
            return shade(self.color, 0.7)
        # A faint gradient keeps the faces from looking flat.
        return shade(self.color, 1.05 - 0.12 * v)


def _in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def _in_drop(x, y, cx, cy, r, tip):
    """A flame-shaped drop: a round base and a pointed tip."""
    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        return True
    return y <= cy and _in_triangle(x, y, (cx - r * 0.97, cy - r * 0.25), (cx + r * 0.97, cy - r * 0.25), tip)


def icon_color(x, y, faces):
    if _in_drop(x, y, 128, 112, 10, (132, 70)):
        return (255, 246, 196)
    if _in_drop(x, y, 128, 104, 20, (138, 36)):
        return (255, 196, 66)
    if _in_drop(x, y, 127, 98, 28, (142, 12)):
        return (245, 110, 38)
    for face in faces:
        c = face.sample(x, y)
        if c is not None:
            return c
    return None


def make_icon(path):
    size = 256
    top, right, bottom, left = (128, 68), (197, 108), (128, 148), (59, 108)
    depth = (0, 80)
    faces = [
        Parallelogram(top, (right[0] - top[0], right[1] - top[1]), (left[0] - top[0], left[1] - top[1]),
                      hex_color("#8fb35a")),
        Parallelogram(left, (bottom[0] - left[0], bottom[1] - left[1]), depth, hex_color("#9a6a43")),
        Parallelogram(bottom, (right[0] - bottom[0], right[1] - bottom[1]), depth, hex_color("#6e4a2f")),
    ]
    samples = 4
    offsets = [(i + 0.5) / samples for i in range(samples)]
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r = g = b = a = 0.0
            if 40 <= x <= 215 and 4 <= y <= 232:
                for oy in offsets:
                    for ox in offsets:
                        c = icon_color(x + ox, y + oy, faces)
                        if c is not None:
                            r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / samples ** 2)))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    write_png(path, size, size, rows, 4)


# --- the background: a dusk sky over blocky hills ----------------------------

SKY = [
    (0.00, hex_color("#141233")),
    (0.40, hex_color("#3b2660")),
    (0.70, hex_color("#8e3f6a")),
    (0.88, hex_color("#e0744a")),
    (1.00, hex_color("#f7b96b")),
]


def sky_color(t):
    for (t0, c0), (t1, c1) in zip(SKY, SKY[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return SKY[-1][1]


# The background is pixel art: drawn at its own small size, a quarter of
# 1280x720, and scaled up by the window host without smoothing. The shapes
# are laid out in the units of that 1280x720 view and divided by UNIT.
UNIT = 4


def hill_heights(width, block, base, amplitude, phase):
    """Column heights in background pixels, for blocks `block` pixels wide;
    `base` and `amplitude` are in 1280x720 units."""
    heights = []
    for column in range(width // block + 1):
        x = column * block * UNIT
        wave = (math.sin(x / 170.0 + phase) * 0.6 + math.sin(x / 67.0 + phase * 2.3) * 0.3
                + math.sin(x / 31.0 + phase * 4.1) * 0.1)
        h = (base + amplitude * wave) / UNIT
        heights.append(int(round(h / block)) * block)
    return heights


def make_background(path):
    width, height = 1280 // UNIT, 720 // UNIT
    horizon = 560 // UNIT
    sun = (880 // UNIT, 500 // UNIT, 64 // UNIT)

    # Fewer stars than pixels would allow: each is a square of UNIT window
    # pixels on screen.
    stars = {}
    rng = Lcg(20240611)
    for _ in range(90):
        sx, sy = int(rng.next() * width), int(rng.next() * horizon * 0.55)
        stars[(sx, sy)] = 0.35 + 0.65 * rng.next()

    # Far to near: each layer darker, with bigger blocks and a lit top edge.
    layers = [
        (hill_heights(width, 8, 250, 70, 0.7), 8, hex_color("#4a2f63"), hex_color("#7a4a78")),
        (hill_heights(width, 12, 190, 80, 2.1), 12, hex_color("#2c1f47"), hex_color("#59365f")),
        (hill_heights(width, 16, 120, 60, 4.4), 16, hex_color("#161127"), hex_color("#3a2746")),
    ]

    rows = []
    for y in range(height):
        t = min(1.0, y / horizon)
        base = sky_color(t)
        row = bytearray()
        for x in range(width):
            color = base
            d = math.hypot(x - sun[0], y - sun[1])
            if d <= sun[2]:
                color = hex_color("#ffe2a8")
            elif d <= sun[2] * 2.2:
                color = mix(color, hex_color("#ffc98a"), 0.35 * (1 - (d - sun[2]) / (sun[2] * 1.2)) ** 2)
            star = stars.get((x, y))
            if star:
                color = mix(color, (255, 250, 235), star * (1 - t))
            for heights, block, body, cap in layers:
                column = x // block
                top = height - heights[column]
                if y >= top:
                    lit = max(1, block // 8)
                    color = cap if y < top + lit else body
                    # Seams between blocks, only on the nearest layer, hint
                    # at the voxel grid without busying the view.
                    if block == 16 and y >= top + lit and (x % block == 0 or (y - top) % block == 0):
                        color = shade(body, 0.7)
            row += bytes(int(c) for c in color)
        rows.append(bytes(row))
    write_png(path, width, height, rows, 3)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "builtin", "vellmora_menu")
    make_icon(os.path.join(out, "icon.png"))
    make_background(os.path.join(out, "background.png"))


if __name__ == "__main__":
    main()
