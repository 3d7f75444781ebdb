#!/usr/bin/env python3
"""Writes the UI sprite atlas (data/textures/ui/atlas.png and atlas.json) from the vector shapes in
sprites.py, and the gallery scene that shows them (data/scenes/ui_gallery.json). Run from the
repository root; the output is committed under data/.

    python3 tools/uigen/uigen.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "levelgen"))

import gallery  # noqa: E402
import images  # noqa: E402  (the PNG writer the level generator uses)
from shapes import coverage  # noqa: E402
from sprites import SPRITES  # noqa: E402

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
ATLAS = "textures/ui/atlas"
ATLAS_WIDTH = 512
PADDING = 4  # empty pixels between sprites, so bilinear reads never bleed a neighbour in


def paint_at(paint, x, y):
    return paint(x, y) if callable(paint) else paint


def rasterise(width, height, layers):
    """Rows of RGBA bytes: the layers composited bottom first at each pixel centre."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0  # premultiplied, 0..1
            for shape, paint, soft in layers:
                d = shape(x, y)
                if d >= soft:
                    continue
                cov = coverage(d) if soft <= 1.0 else max(0.0, min(1.0, 0.5 - d / soft))
                if cov <= 0.0:
                    continue
                cr, cg, cb, ca = paint_at(paint, x, y)
                k = cov * ca / 255.0
                r = r * (1 - k) + cr / 255.0 * k
                g = g * (1 - k) + cg / 255.0 * k
                b = b * (1 - k) + cb / 255.0 * k
                a = a * (1 - k) + k
            if a <= 0.0:
                # Fully clear pixels keep the bottom layer's colour, so filtering at an edge blends
                # toward it instead of toward black.
                cr, cg, cb, _ = paint_at(layers[0][1], x, y)
                row.append((round(cr), round(cg), round(cb), 0))
            else:
                row.append(tuple(max(0, min(255, round(v / a * 255))) for v in (r, g, b)) +
                           (max(0, min(255, round(a * 255))),))
        rows.append(row)
    return rows


def pack(sizes):
    """Shelf packing, tallest first: the top-left corner of each size, and the atlas height (a
    multiple of 64)."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], i))
    places = [None] * len(sizes)
    x = y = PADDING
    shelf = 0
    for i in order:
        w, h = sizes[i]
        if x + w + PADDING > ATLAS_WIDTH:
            x, y, shelf = PADDING, y + shelf + PADDING, 0
        places[i] = (x, y)
        x += w + PADDING
        shelf = max(shelf, h)
    return places, (y + shelf + PADDING + 63) // 64 * 64


def build_atlas():
    drawn = []
    for name, make in SPRITES:
        w, h, border, layers = make()
        drawn.append((name, w, h, border, rasterise(w, h, layers)))
    places, height = pack([(w, h) for _, w, h, _, _ in drawn])
    clear = (255, 255, 255, 0)
    pixels = [[clear] * ATLAS_WIDTH for _ in range(height)]
    entries = []
    for (name, w, h, border, rows), (x0, y0) in zip(drawn, places):
        for j, row in enumerate(rows):
            pixels[y0 + j][x0:x0 + w] = row
        entry = {"name": name, "rect": [x0, y0, w, h]}
        if border:
            entry["border"] = border
        entries.append(entry)
    return pixels, {"texture": ATLAS + ".png", "sprites": entries}


def write_json(path, value):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


# The inline sprites of price labels: <sprite=0> a gem, <sprite=1> a video, on the same texture.
PRICE_ICONS = "textures/ui/price_icons.json"


def price_icons(atlas):
    by_name = {s["name"]: s for s in atlas["sprites"]}
    return {"texture": atlas["texture"], "sprites": [by_name["gem"], by_name["video"]]}


def main():
    pixels, atlas = build_atlas()
    images.write_png(os.path.join(DATA, ATLAS + ".png"), pixels)
    write_json(ATLAS + ".json", atlas)
    write_json(PRICE_ICONS, price_icons(atlas))
    write_json("scenes/ui_gallery.json", gallery.scene())


if __name__ == "__main__":
    main()
