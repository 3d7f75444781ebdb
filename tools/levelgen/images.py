"""Small images the game-data generators write: plain RGBA PNGs, no library needed."""
import os
import struct
import zlib


def hex_colour(text):
    return [int(text[i:i + 2], 16) for i in (1, 3, 5)]


def write_png(path, rows):
    """Writes `rows` (top row first, each a list of (r, g, b, a) bytes) as an RGBA PNG."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def sky_gradient(top, horizon, ground, horizon_at, height=128, width=4):
    """A vertical gradient: `ground` at the bottom to `horizon` at height `horizon_at` (0..1), then on
    to `top`; the sky part eases out so the horizon band stays light."""
    top, horizon, ground = hex_colour(top), hex_colour(horizon), hex_colour(ground)
    rows = []
    for y in range(height):
        v = 1 - (y + 0.5) / height          # rows go top first
        if v >= horizon_at:
            t = ((v - horizon_at) / (1 - horizon_at)) ** 0.6
            a, b = horizon, top
        else:
            t = ((horizon_at - v) / horizon_at) ** 0.5
            a, b = horizon, ground
        c = tuple(round(x + (y2 - x) * t) for x, y2 in zip(a, b)) + (255,)
        rows.append([c] * width)
    return rows
