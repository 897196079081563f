#!/usr/bin/env python3
"""Draws the vehicles' PNG textures into assets/textures/ with numpy and PIL.

Every texture is drawn from fixed seeds, so a rerun writes the same bytes. Most textures are
greyscale masks that the model's material multiplies by its own colour (glTF's base colour
factor), so one texture serves every paint.
"""
import os
import sys

import numpy as np
from PIL import Image

SIZE = 256  # pixels; small enough for phones, sharp enough at the garage's distance


def noise(rng, size, octaves):
    """Smooth value noise in 0..1: a sum of upscaled random grids."""
    out = np.zeros((size, size))
    weight = 0.0
    for o in range(octaves):
        cells = 4 * 2 ** o
        grid = rng.random((cells, cells))
        img = Image.fromarray((grid * 255).astype(np.uint8)).resize((size, size), Image.BICUBIC)
        w = 0.5 ** o
        out += w * np.asarray(img, dtype=np.float64) / 255
        weight += w
    return out / weight


def grey(v):
    return np.repeat(v[:, :, None], 3, axis=2)


def grid():
    """Pixel column and row indexes, each SIZE x SIZE."""
    x = np.ones((SIZE, 1)) * np.arange(SIZE)[None, :]
    return x, x.T.copy()


def grime(rng):
    """Painted panels: white with road dirt rising from the bottom edge and faint streaks."""
    _, y = grid()
    y = y / SIZE
    n = noise(rng, SIZE, 5)
    streaks = noise(rng, SIZE, 6)[:1, :] * np.ones((SIZE, 1))
    dirt = np.clip((y - 0.55) * 2.2, 0, 1) * (0.5 + 0.5 * n)
    return grey(1 - 0.35 * dirt - 0.06 * (n - 0.5) - 0.04 * streaks)


def grille(rng):
    """A chrome grille: horizontal slats over a dark diamond mesh."""
    x, y = grid()
    slat = (y % 32) < 20
    shade = 0.55 + 0.45 * np.cos(((y % 32) / 20 - 0.5) * np.pi)  # rounded slats catch the light
    mesh = (((x + y) % 16) < 2) | (((x - y) % 16) < 2)
    v = np.where(slat, shade, np.where(mesh, 0.25, 0.03))
    return grey(v * (0.92 + 0.08 * noise(rng, SIZE, 3)))


def tyre(rng):
    """Tread round the tyre (u), ribs and shoulders across it (v); multiplied by the rubber."""
    u, v = grid()
    centre = np.abs(v - SIZE / 2) / (SIZE / 2)
    groove = (np.abs(((u + 0.6 * np.abs(v - SIZE / 2)) % 24) - 12) < 3) & (centre > 0.15)
    rib = np.abs(centre - 0.15) < 0.04
    shoulder = centre > 0.85
    t = np.where(groove | rib, 0.35, 1.0) * np.where(shoulder, 0.8, 1.0)
    return grey(t * (0.9 + 0.1 * noise(rng, SIZE, 4)))


def panel(rng):
    """A trailer's side: shallow ribs, a seam every half tile, and rising road dirt."""
    x, y = grid()
    y = y / SIZE
    rib = np.cos((x % 32) / 32 * 2 * np.pi) * 0.08
    seam = np.where((x % 128) < 2, -0.35, 0)
    n = noise(rng, SIZE, 5)
    dirt = np.clip((y - 0.6) * 2.5, 0, 1) * (0.4 + 0.6 * n) * 0.35
    return grey(0.9 + rib + seam - dirt - 0.05 * (n - 0.5))


def steel(rng):
    """Brushed steel: fine streaks along u, a soft sheen across v."""
    streak = rng.random((SIZE, 1)) * np.ones((1, SIZE))
    n = noise(rng, SIZE, 4)
    return grey(0.8 + 0.08 * (streak - 0.5) + 0.1 * (n - 0.5))


def lens(rng):
    """A lamp's lens: a grid of small prisms that break up its glow."""
    x, y = grid()
    cell = np.sqrt(((x % 32) - 16) ** 2 + ((y % 32) - 16) ** 2) / 16
    v = 0.75 + 0.25 * np.cos(np.clip(cell, 0, 1) * np.pi / 2)
    return grey(v * (0.97 + 0.03 * noise(rng, SIZE, 2)))


def tread_plate(rng):
    """Chequer plate for steps and the walkway: raised bars turning every cell."""
    x, y = grid()
    a = (np.abs(((x + y) % 32) - 16) < 3) & ((x // 32 + y // 32) % 2 == 0)
    b = (np.abs(((x - y) % 32) - 16) < 3) & ((x // 32 + y // 32) % 2 == 1)
    return grey(np.where(a | b, 0.95, 0.65) * (0.9 + 0.1 * noise(rng, SIZE, 3)))


TEXTURES = {
    "grille.png": grille,
    "grime.png": grime,
    "lens.png": lens,
    "panel.png": panel,
    "steel.png": steel,
    "tread_plate.png": tread_plate,
    "tyre.png": tyre,
}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "assets/textures"
    os.makedirs(out_dir, exist_ok=True)
    for seed, (name, draw) in enumerate(sorted(TEXTURES.items())):
        rgb = np.clip(draw(np.random.default_rng(1000 + seed)), 0, 1)
        img = Image.fromarray((rgb * 255 + 0.5).astype(np.uint8), "RGB")
        img.save(os.path.join(out_dir, name), optimize=True)  # PIL writes no time stamp
        print("wrote", os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
