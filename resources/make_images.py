#!/usr/bin/env python3
"""Draws the viewer's pictures and writes them beside this script:

    xml_folder.bmp, xml_item.bmp  16x16, 256 colours: the tree's folder and item
    velkor.ico                    one 32x32 image with alpha: the program's icon

The generated files are committed, so the build needs no Python; run this
again only after changing a picture. Standard library only.

The tree's image list has no mask, so a picture is drawn exactly as it is:
the background is painted in the window colour (white) and black is avoided.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# One character per pixel; '.' is the window colour.
FOLDER = [
    "................",
    "................",
    "..oooo..........",
    ".ohhhho.........",
    ".ohyyyhoooooooo.",
    ".ohyyyyyyyyyyyo.",
    ".oooooooooooooo.",
    ".ohhhhhhhhhhhdo.",
    ".ohyyyyyyyyyydo.",
    ".ohyyyyyyyyyydo.",
    ".ohyyyyyyyyyydo.",
    ".ohyyyyyyyyyydo.",
    ".ohyyyyyyyyyydo.",
    ".oddddddddddddo.",
    ".oooooooooooooo.",
    "................",
]
FOLDER_COLOURS = {
    ".": (255, 255, 255),
    "o": (128, 88, 16),    # outline, dark ochre
    "y": (255, 208, 72),   # body
    "h": (255, 236, 160),  # light edge
    "d": (214, 160, 40),   # shaded edge
}

ITEM = [
    "................",
    "..ooooooooo.....",
    "..owwwwwwwoo....",
    "..owwwwwwwofo...",
    "..owllllwwoffo..",
    "..owwwwwwwoooo..",
    "..owllllllllwo..",
    "..owwwwwwwwwwo..",
    "..owllllllllwo..",
    "..owwwwwwwwwwo..",
    "..owllllllllwo..",
    "..owwwwwwwwwwo..",
    "..owllllllwwwo..",
    "..owwwwwwwwwwo..",
    "..oooooooooooo..",
    "................",
]
ITEM_COLOURS = {
    ".": (255, 255, 255),
    "o": (52, 72, 112),    # outline, slate blue
    "w": (236, 243, 255),  # paper
    "f": (190, 206, 236),  # folded corner
    "l": (84, 128, 200),   # lines of text
}


def write_bmp8(path, rows, colours):
    """A bottom-up 8-bit BMP with a 256-entry palette."""
    keys = list(colours)
    palette = [colours[k] for k in keys] + [(0, 0, 0)] * (256 - len(keys))
    height, width = len(rows), len(rows[0])
    assert all(len(r) == width for r in rows) and width % 4 == 0
    pixels = b"".join(bytes(keys.index(c) for c in row) for row in reversed(rows))
    offset = 14 + 40 + 256 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


def icon_pixels():
    """32x32 RGBA: a blue tile with a white outline tree and yellow nodes."""
    size = 32
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def inside_tile(x, y, inset=0.0):
        # A rounded square from 1 to 30 with corner radius 6.
        lo, hi, r = 1.0 + inset, 30.0 - inset, 6.0 - inset
        cx = min(max(x + 0.5, lo + r), hi + 1 - r)
        cy = min(max(y + 0.5, lo + r), hi + 1 - r)
        return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r

    for y in range(size):
        for x in range(size):
            if inside_tile(x, y, 1.0):
                shade = 150 - y * 2
                px[y][x] = (24, 84 + y // 2, 60 + shade, 255)
            elif inside_tile(x, y):
                px[y][x] = (16, 48, 104, 255)

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = colour

    white = (255, 255, 255, 255)
    node = (255, 204, 64, 255)
    edge = (150, 96, 8, 255)
    fill(6, 9, 7, 25, white)                       # trunk
    fill(3, 3, 11, 8, edge)                        # the root node
    fill(4, 4, 10, 7, node)
    for y in (8, 15, 22):                          # three children on branches
        fill(8, y + 2, 13, y + 3, white)
        fill(14, y, 27, y + 5, edge)
        fill(15, y + 1, 26, y + 4, node if y == 8 else white)
    return px


def write_ico32(path, px):
    """One 32x32 32-bit image with its AND mask."""
    size = len(px)
    xor = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(px) for (r, g, b, a) in row)
    mask_rows = []
    for row in reversed(px):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        mask_rows.append(struct.pack(">I", bits))
    mask = b"".join(mask_rows)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


if __name__ == "__main__":
    write_bmp8(os.path.join(HERE, "xml_folder.bmp"), FOLDER, FOLDER_COLOURS)
    write_bmp8(os.path.join(HERE, "xml_item.bmp"), ITEM, ITEM_COLOURS)
    write_ico32(os.path.join(HERE, "velkor.ico"), icon_pixels())
