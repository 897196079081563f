#!/usr/bin/env python3
"""Draws the web page's app icons: a truck's cab and trailer seen from the side on a night road,
headlights on, under a moon. Made from shapes here (no art is downloaded), written as PNG files
of the given sizes: make_icons.py OUTDIR [SIZE...] (192 and 512 by default).

The picture keeps to the middle 80 % of the square, the part an installed icon shows whatever
mask the phone cuts it with."""
import os
import struct
import sys
import zlib

SKY_TOP = (8, 12, 34)
SKY_LOW = (24, 34, 74)
ROAD = (30, 30, 36)
LINE = (200, 190, 120)
MOON = (236, 232, 210)
TRAILER = (210, 214, 222)
CAB = (200, 60, 48)
GLASS = (60, 90, 130)
WHEEL = (16, 16, 18)
HUB = (120, 120, 128)
BEAM = (255, 236, 160)


def shapes():
    """The picture on a unit square, (x, y) from the top left, painted in order: each a test of a
    point and a colour (or a colour-and-alpha for the headlight's beam)."""
    def rect(x0, y0, x1, y1):
        return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1

    def disc(cx, cy, r):
        return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def beam(x, y):
        # A wedge widening ahead of the headlight.
        if x < 0.80 or x > 0.98:
            return False
        spread = (x - 0.80) * 0.45
        return abs(y - 0.60) <= 0.015 + spread

    return [
        (disc(0.70, 0.26, 0.08), MOON),
        (disc(0.73, 0.24, 0.07), None),  # the moon's shadow: a crescent
        (rect(0.0, 0.70, 1.0, 1.0), ROAD),
        (lambda x, y: 0.82 <= y <= 0.84 and int(x * 10) % 2 == 0, LINE),
        (rect(0.10, 0.40, 0.60, 0.66), TRAILER),
        (rect(0.60, 0.62, 0.64, 0.66), WHEEL),  # the hitch
        (rect(0.64, 0.46, 0.82, 0.68), CAB),
        (rect(0.70, 0.49, 0.80, 0.57), GLASS),
        (beam, BEAM + (0.55,)),
        (rect(0.80, 0.58, 0.83, 0.63), BEAM),
        (disc(0.22, 0.69, 0.055), WHEEL), (disc(0.22, 0.69, 0.022), HUB),
        (disc(0.36, 0.69, 0.055), WHEEL), (disc(0.36, 0.69, 0.022), HUB),
        (disc(0.74, 0.69, 0.055), WHEEL), (disc(0.74, 0.69, 0.022), HUB),
    ]


def colour_at(x, y, layers):
    t = min(1.0, max(0.0, y / 0.7))
    c = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW))
    for inside, paint in layers:
        if not inside(x, y):
            continue
        if paint is None:
            c = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW))
        elif len(paint) == 4:
            a = paint[3]
            c = tuple(round(p * a + q * (1 - a)) for p, q in zip(paint[:3], c))
        else:
            c = paint
    return c


def icon(size):
    """RGB rows of the icon, each pixel the mean of 2x2 samples (smooth edges)."""
    layers = shapes()
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(2):
                for sx in range(2):
                    # The picture in the middle 80 %, the sky's colour round it.
                    u = ((px + (sx + 0.5) / 2) / size - 0.1) / 0.8
                    v = ((py + (sy + 0.5) / 2) / size - 0.1) / 0.8
                    c = colour_at(min(max(u, 0.0), 1.0), min(max(v, 0.0), 1.0), layers)
                    for i in range(3):
                        acc[i] += c[i]
            row += bytes(round(a / 4) for a in acc)
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 2:
        print("usage: make_icons.py OUTDIR [SIZE...]", file=sys.stderr)
        return 2
    out = argv[1]
    sizes = [int(s) for s in argv[2:]] or [192, 512]
    os.makedirs(out, exist_ok=True)
    for size in sizes:
        path = os.path.join(out, "icon-%d.png" % size)
        data = png(icon(size), size)
        # Written only when changed: the build's version (sw.js) follows its files.
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(path, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
