#!/usr/bin/env python3
"""Draws the vehicles' PNG textures into assets/textures/ with numpy and PIL.

Every texture is drawn from fixed seeds, so a rerun writes the same bytes. Colours are in sRGB;
most textures are greyscale masks that the model's material multiplies by its own colour
(glTF's base colour factor), so one texture serves every paint.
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


def save(name, rgb, out_dir):
    arr = np.clip(rgb, 0, 1)
    img = Image.fromarray((arr * 255 + 0.5).astype(np.uint8), "RGB")
    img.save(os.path.join(out_dir, name), optimize=True)


def grime(rng):
    """Painted panels: white with road dirt rising from the bottom edge and faint streaks."""
    y = np.linspace(0, 1, SIZE)[:, None] * np.ones((1, SIZE))
    n = noise(rng, SIZE, 5)
    streaks = noise(np.random.default_rng(7), SIZE, 6)[:, :1] * np.ones((1, SIZE))
    dirt = np.clip((y - 0.55) * 2.2, 0, 1) * (0.5 + 0.5 * n)
    v = 1 - 0.35 * dirt - 0.06 * (n - 0.5) - 0.04 * streaks.T
    return np.repeat(v[:, :, None], 3, axis=2)


def grille(rng):
    """A chrome grille: horizontal slats over a dark mesh."""
    y = np.arange(SIZE)[:, None] * np.ones((1, SIZE))
    x = np.ones((SIZE, 1)) * np.arange(SIZE)[None, :]
    slat = (y % 32) < 20
    shade = 0.55 + 0.45 * np.cos(((y % 32) / 20 - 0.5) * np.pi)  # rounded slats catch the light
    mesh = (((x + y) % 16) < 2) | (((x - y) % 16) < 2)
    v = np.where(slat, shade, np.where(mesh, 0.25, 0.03))
    v = v * (0.92 + 0.08 * noise(rng, SIZE, 3))
    return np.repeat(v[:, :, None], 3, axis=2)


def tyre(rng):
    """Tread across u (round the tyre), shoulders at the edges of v; multiplied by the rubber."""
    u = np.ones((SIZE, 1)) * np.arange(SIZE)[None, :]
    v = np.arange(SIZE)[:, None] * np.ones((1, SIZE))
    centre = np.abs(v - SIZE / 2) / (SIZE / 2)
    groove = (np.abs(((u + 0.6 * np.abs(v - SIZE / 2)) % 24) - 12) < 3) & (centre > 0.15)
    rib = np.abs(centre - 0.15) < 0.04
    shoulder = centre > 0.85
    t = np.where(groove | rib, 0.35, 1.0) * np.where(shoulder, 0.8, 1.0)
    t = t * (0.9 + 0.1 * noise(rng, SIZE, 4))
    return np.repeat(t[:, :, None], 3, axis=2)


def panel(rng):
    """A trailer's side: vertical ribs every eighth of the tile, seams, and rising road dirt."""
    x = np.ones((SIZE, 1)) * np.arange(SIZE)[None, :]
    y = np.linspace(0, 1, SIZE)[:, None] * np.ones((1, SIZE))
    rib = np.cos((x % 32) / 32 * 2 * np.pi) * 0.08
    seam = np.where((x % 128) < 2, -0.35, 0)
    n = noise(rng, SIZE, 5)
    dirt = np.clip((y - 0.6) * 2.5, 0, 1) * (0.4 + 0.6 * n) * 0.35
    v = 0.9 + rib + seam - dirt - 0.05 * (n - 0.5)
    return np.repeat(v[:, :, None], 3, axis=2)


def steel(rng):
    """Brushed steel: fine streaks along u, a soft sheen across v."""
    streak = rng.random((1, SIZE)) * np.ones((SIZE, 1))
    streak = np.asarray(Image.fromarray((streak * 255).astype(np.uint8)).resize(
        (SIZE, SIZE), Image.BILINEAR), dtype=np.float64) / 255
    n = noise(rng, SIZE, 4)
    v = 0.8 + 0.08 * (streak - 0.5) + 0.1 * (n - 0.5)
    return np.repeat(v[:, :, None], 3, axis=2)


def lens(rng):
    """A lamp's lens: a grid of small prisms that break up its glow."""
    x = np.ones((SIZE, 1)) * np.arange(SIZE)[None, :]
    y = np.arange(SIZE)[:, None] * np.ones((1, SIZE))
    cell = np.sqrt(((x % 32) - 16) ** 2 + ((y % 32) - 16) ** 2) / 16
    v = 0.75 + 0.25 * np.cos(np.clip(cell, 0, 1) * np.pi / 2)
    return np.repeat(v[:, :, None], 3, axis=2)


def tread_plate(rng):
    """Chequer plate for steps and the walkway: raised diagonal teardrops."""
    x = np.ones((SIZE, 1)) * np.arange(SIZE)[None, :]
    y = np.arange(SIZE)[:, None] * np.ones((1, SIZE))
    a = (np.abs(((x + y) % 32) - 16) < 3) & ((x // 32 + y // 32) % 2 == 0)
    b = (np.abs(((x - y) % 32) - 16) < 3) & ((x // 32 + y // 32) % 2 == 1)
    v = np.where(a | b, 0.95, 0.65) * (0.9 + 0.1 * noise(rng, SIZE, 3))
    return np.repeat(v[:, :, None], 3, axis=2)


TEXTURES = {
    "grime.png": grime,
    "grille.png": grille,
    "tyre.png": tyre,
    "panel.png": panel,
    "steel.png": steel,
    "lens.png": lens,
    "tread_plate.png": tread_plate,
}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "assets/textures"
    os.makedirs(out_dir, exist_ok=True)
    for seed, (name, draw) in enumerate(sorted(TEXTURES.items())):
        save(name, draw(np.random.default_rng(1000 + seed)), out_dir)
        print("wrote", os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
