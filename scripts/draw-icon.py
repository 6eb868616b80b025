#!/usr/bin/env python3
"""Draws the program's icon (two beamed eighth notes on a blue tile) into
app/resources/icons/vellato-<size>.png at 16 to 256 pixels, and the same
shapes as a scalable vellato.svg. The build embeds the 128-pixel image;
`cmake --install` places all of them in the hicolor theme. Run it again only
to change the artwork.
"""
import math
import os
import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges


def inside_rounded_square(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_ellipse(x, y, cx, cy, rx, ry, angle):
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u = dx * c + dy * s
    v = -dx * s + dy * c
    return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0


def inside_quad(x, y, points):
    # Convex quadrilateral, points in order.
    sign = 0
    for i in range(4):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % 4]
        cross = (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)
        if cross != 0:
            if sign == 0:
                sign = 1 if cross > 0 else -1
            elif (cross > 0) != (sign > 0):
                return False
    return True


def note_shape(x, y):
    """The notes in a 128-unit square."""
    tilt = -0.35
    heads = [(40, 94), (88, 84)]
    for hx, hy in heads:
        if inside_ellipse(x, y, hx, hy, 14, 10, tilt):
            return True
    stems = [(51, 36, 57, 92), (99, 26, 105, 82)]
    for x1, y1, x2, y2 in stems:
        if x1 <= x <= x2 and y1 <= y <= y2:
            return True
    beam = [(51, 34), (105, 24), (105, 38), (51, 48)]
    return inside_quad(x, y, beam)


def pixel(px, py, size):
    scale = 128.0 / size
    tile = note = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) * scale
            y = (py + (sy + 0.5) / SAMPLES) * scale
            if inside_rounded_square(x, y, 128, 26):
                tile += 1
                if note_shape(x, y):
                    note += 1
    n = SAMPLES * SAMPLES
    if tile == 0:
        return (0, 0, 0, 0)
    # Vertical gradient on the tile, white notes over it.
    t = (py + 0.5) / size
    top, bottom = (0x4A, 0x82, 0xC0), (0x1C, 0x3A, 0x63)
    base = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
    k = note / tile
    rgb = [round(base[i] * (1 - k) + 255 * k) for i in range(3)]
    return (rgb[0], rgb[1], rgb[2], round(255 * tile / n))


def png(size):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            row.extend(pixel(px, py, size))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def svg():
    """The shapes of note_shape and the tile, in the same 128-unit square."""
    tilt = math.degrees(-0.35)
    heads = "".join(
        '<ellipse cx="%d" cy="%d" rx="14" ry="10" transform="rotate(%.3f %d %d)"/>' % (x, y, tilt, x, y)
        for x, y in ((40, 94), (88, 84)))
    stems = '<rect x="51" y="36" width="6" height="56"/><rect x="99" y="26" width="6" height="56"/>'
    beam = '<polygon points="51,34 105,24 105,38 51,48"/>'
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
            '<defs><linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#4a82c0"/><stop offset="1" stop-color="#1c3a63"/>'
            '</linearGradient></defs>\n'
            '<rect width="128" height="128" rx="26" ry="26" fill="url(#tile)"/>\n'
            '<g fill="#ffffff">' + heads + stems + beam + '</g>\n'
            '</svg>\n')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "app", "resources", "icons")
    for size in SIZES:
        with open(os.path.join(folder, "vellato-%d.png" % size), "wb") as f:
            f.write(png(size))
    with open(os.path.join(folder, "vellato.svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
