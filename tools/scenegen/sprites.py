"""Pictures for the HUD, the weapons and the crosshair: white silhouettes with a grey outline
on a clear ground, tinted by each sprite's or image's colour when drawn. Written as small
PNG files under data/sprites/.

Run: python3 tools/scenegen/sprites.py (player_rig.py names the files in the manifest)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "sprites", "weapons")
W, H = 160, 60

# Each weapon as polygons in a 160 x 60 box, origin top left: barrel to the right.
SHAPES = {
    "pistol": [[(50, 16), (118, 16), (118, 30), (78, 30), (74, 50), (58, 50), (62, 30), (50, 30)]],
    "pistol2": [[(40, 14), (128, 14), (128, 30), (76, 30), (72, 52), (54, 52), (58, 30), (40, 30)],
                [(122, 10), (126, 10), (126, 14), (122, 14)]],
    "rifle": [[(8, 22), (40, 18), (44, 26), (146, 24), (146, 30), (100, 30), (96, 46), (88, 46),
               (86, 32), (62, 32), (56, 44), (48, 44), (50, 32), (12, 36)]],
    "machinegun": [[(6, 20), (36, 18), (40, 24), (150, 22), (150, 30), (96, 30), (94, 44),
                    (70, 44), (68, 32), (56, 32), (52, 46), (44, 46), (46, 32), (10, 38)],
                   [(120, 30), (124, 30), (128, 46), (124, 46)]],
    "shotgun": [[(6, 24), (44, 20), (48, 24), (152, 24), (152, 29), (116, 29), (116, 34), (76, 34),
                 (72, 30), (58, 30), (52, 42), (44, 42), (48, 30), (10, 38)]],
    "launcher": [[(10, 20), (150, 20), (150, 34), (88, 34), (84, 50), (74, 50), (76, 34), (56, 34),
                  (54, 46), (46, 46), (48, 34), (10, 34)], [(4, 17), (12, 17), (12, 37), (4, 37)]],
    "minigun": [[(20, 18), (60, 16), (64, 22), (150, 22), (150, 34), (64, 34), (60, 44),
                 (40, 46), (36, 34), (20, 34)], [(70, 36), (78, 36), (82, 50), (72, 50)]],
}


# The crosshair: four arms round an open centre, 32 x 32.
CROSSHAIR = (32, [[(14, 2), (18, 2), (18, 12), (14, 12)], [(14, 20), (18, 20), (18, 30), (14, 30)],
                  [(2, 14), (12, 14), (12, 18), (2, 18)], [(20, 14), (30, 14), (30, 18), (20, 18)]])


def inside(poly, x, y):
    """Even-odd rule at the pixel's centre."""
    x, y = x + 0.5, y + 0.5
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        (xi, yi), (xj, yj) = poly[i], poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def picture(polys, w=W, h=H):
    filled = [[any(inside(p, x, y) for p in polys) for x in range(w)] for y in range(h)]
    rows = []
    for y in range(h):
        row = bytearray([0])  # no filter
        for x in range(w):
            if filled[y][x]:
                edge = any(not (0 <= x + dx < w and 0 <= y + dy < h and filled[y + dy][x + dx])
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                v = 90 if edge else 255
                row += bytes([v, v, v, 255])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels, w=W, h=H):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for key, polys in SHAPES.items():
        with open(os.path.join(OUT, key + ".png"), "wb") as f:
            f.write(png(picture(polys)))
    size, arms = CROSSHAIR
    os.makedirs(os.path.join(OUT, "..", "ui"), exist_ok=True)
    with open(os.path.join(OUT, "..", "ui", "crosshair.png"), "wb") as f:
        f.write(png(picture(arms, size, size), size, size))


if __name__ == "__main__":
    main()
