#!/usr/bin/env python3
"""Draws the product emblem and writes it as window_icon.ico and favicon.png.

The emblem is a crest in the wizard's blue palette carrying a faceted "V",
on a transparent background. Only the standard library is used, and the
output is byte-for-byte the same on every run, so the committed files can be
checked against a fresh run:

    python3 installer/assets/make_images.py [output folder]

window_icon.ico holds one 128 x 128 image, 32 bits per pixel, in bitmap form
(the form the executable's icon resource takes as well); favicon.png is the
same picture as an 8-bit RGBA PNG without interlacing or extra chunks.
"""
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
SUBSAMPLES = 4  # per axis: 16 samples per pixel smooth the edges

ACCENT = (90, 140, 184)
ACCENT_LIGHT = (122, 173, 210)
ACCENT_DARK = (58, 105, 144)


# ---------------------------------------------------------------- shapes
def shield(top, shoulder, tip, half_width, corner):
    """A heater shield: straight sides from top to shoulder, then sides that
    close smoothly into a point at tip; the two top corners are rounded."""
    cx = SIZE / 2

    def inside(x, y):
        if y < top or y > tip:
            return False
        dx = abs(x - cx)
        if y <= shoulder:
            if y < top + corner and dx > half_width - corner:
                ex, ey = dx - (half_width - corner), y - (top + corner)
                return ex * ex + ey * ey <= corner * corner
            return dx <= half_width
        t = (y - shoulder) / (tip - shoulder)
        return dx <= half_width * (1.0 - t ** 1.7)

    return inside


def polygon(points):
    """Even-odd point-in-polygon test."""
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y):
                if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    result = not result
        return result

    return inside


def left_of(limit, shape):
    return lambda x, y: x < limit and shape(x, y)


def right_of(limit, shape):
    return lambda x, y: x >= limit and shape(x, y)


# The V: two arms meeting in a cut tip; the left facet catches the light.
V_SHAPE = polygon([(33, 33), (48, 33), (64, 77), (80, 33), (95, 33), (71, 98), (57, 98)])

# Layers from bottom to top; the first layer that contains a sample colours it.
LAYERS_TOP_FIRST = [
    (left_of(SIZE / 2, V_SHAPE), ACCENT_LIGHT),
    (right_of(SIZE / 2, V_SHAPE), ACCENT),
    (shield(top=19, shoulder=58, tip=112, half_width=39, corner=7), ACCENT_DARK),
    (shield(top=12, shoulder=58, tip=121, half_width=46, corner=11), ACCENT_LIGHT),
]


def render():
    """Rows of straight-alpha RGBA pixels, top row first."""
    rows = []
    total = SUBSAMPLES * SUBSAMPLES
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            covered = 0
            sums = [0, 0, 0]
            for sy in range(SUBSAMPLES):
                y = py + (sy + 0.5) / SUBSAMPLES
                for sx in range(SUBSAMPLES):
                    x = px + (sx + 0.5) / SUBSAMPLES
                    for shape, colour in LAYERS_TOP_FIRST:
                        if shape(x, y):
                            covered += 1
                            for c in range(3):
                                sums[c] += colour[c]
                            break
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                rgb = tuple((sums[c] + covered // 2) // covered for c in range(3))
                row.append(rgb + ((covered * 255 + total // 2) // total,))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- formats
def icon_image(rows):
    """BITMAPINFOHEADER, bottom-up BGRA pixels, then the 1-bit AND mask
    (set where the pixel is fully transparent). The header's height counts
    both bitmaps, as icon images require."""
    xor_size = SIZE * SIZE * 4
    mask_stride = ((SIZE + 31) // 32) * 4
    and_size = mask_stride * SIZE
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         xor_size + and_size, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + mask


def ico_file(image):
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE % 256, SIZE % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_filtered_row(kind, row, previous):
    out = bytearray(len(row))
    for i, value in enumerate(row):
        left = row[i - 4] if i >= 4 else 0
        up = previous[i]
        up_left = previous[i - 4] if i >= 4 else 0
        if kind == 0:
            predictor = 0
        elif kind == 1:
            predictor = left
        elif kind == 2:
            predictor = up
        elif kind == 3:
            predictor = (left + up) // 2
        else:
            p = left + up - up_left
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
            predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
        out[i] = (value - predictor) & 0xFF
    return out


def png_file(rows):
    raw = bytearray()
    previous = bytes(SIZE * 4)
    for row in rows:
        line = bytes(v for pixel in row for v in pixel)
        # The usual heuristic: the filter whose output has the smallest sum of
        # magnitudes usually compresses best.
        best = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v
                                               for v in png_filtered_row(k, line, previous)))
        raw.append(best)
        raw += png_filtered_row(best, line, previous)
        previous = line
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    rows = render()
    (out_dir / "window_icon.ico").write_bytes(ico_file(icon_image(rows)))
    (out_dir / "favicon.png").write_bytes(png_file(rows))


if __name__ == "__main__":
    main()
