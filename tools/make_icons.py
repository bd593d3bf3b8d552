#!/usr/bin/env python3
"""Draws Lumaro's two icons and writes them as .ico files (16 colours, 32x32 and 16x16).

    python3 tools/make_icons.py src/app

Lumaro.ico: a landscape picture (sun, sky, hills) in a frame -- the wallpaper.
Preview.ico: the same picture small, behind a countdown clock -- the preview window.
The files are committed; run this again only to change the pictures.
"""
import struct
import sys
from pathlib import Path

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GREEN, GREY, LIGHT_GREY, GREEN, YELLOW, BLUE, CYAN, WHITE, DARK_BLUE, RED = 0, 2, 8, 7, 10, 11, 12, 14, 15, 4, 9
CLEAR = None


def landscape(size):
    """A framed landscape: sky, sun, two hills."""
    s = size / 32.0
    pixels = [[CLEAR] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            inside = 2 * s <= x < size - 2 * s and 4 * s <= y < size - 4 * s
            frame = 1 * s <= x < size - 1 * s and 3 * s <= y < size - 3 * s
            if not frame:
                continue
            if not inside:
                pixels[y][x] = DARK_BLUE
                continue
            colour = CYAN if y < 16 * s else BLUE
            if (x - 22 * s) ** 2 + (y - 10 * s) ** 2 <= (3.5 * s) ** 2:
                colour = YELLOW
            if y > 26 * s - 0.02 * (x - 10 * s) ** 2 * (32 / size):
                colour = GREEN
            if y > 27 * s - 0.05 * (x - 26 * s) ** 2 * (32 / size):
                colour = DARK_GREEN
            pixels[y][x] = colour
    return pixels


def preview(size):
    """The landscape behind a white clock face with its hands at ten seconds."""
    pixels = landscape(size)
    s = size / 32.0
    cx, cy, r = 21 * s, 20 * s, 9.5 * s
    for y in range(size):
        for x in range(size):
            d2 = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if d2 <= r ** 2:
                pixels[y][x] = BLACK if d2 >= (r - 1.3 * s) ** 2 else WHITE
    for i in range(int(7 * s)):
        pixels[int(cy) - i][int(cx)] = RED          # the hand at twelve
    for i in range(int(5 * s)):
        pixels[int(cy) + i // 2][int(cx) + i] = BLACK  # the hand at two
    return pixels


def dib(pixels):
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    colour_rows = []
    mask_rows = []
    for row in reversed(pixels):
        nibbles = [0 if p is CLEAR else p for p in row]
        data = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        colour_rows.append(data + b'\0' * (-len(data) % 4))
        bits = 0
        mask = bytearray()
        for i, p in enumerate(row):
            bits = (bits << 1) | (1 if p is CLEAR else 0)
            if i % 8 == 7:
                mask.append(bits)
                bits = 0
        mask_rows.append(bytes(mask) + b'\0' * (-len(mask) % 4))
    return header + palette + b''.join(colour_rows) + b''.join(mask_rows)


def icon(images):
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b''
    data = b''
    for pixels in images:
        blob = dib(pixels)
        size = len(pixels)
        entries += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(blob), offset + len(data))
        data += blob
    return directory + entries + data


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else 'src/app')
    (folder / 'Lumaro.ico').write_bytes(icon([landscape(32), landscape(16)]))
    (folder / 'Preview.ico').write_bytes(icon([preview(32), preview(16)]))


if __name__ == '__main__':
    main()
