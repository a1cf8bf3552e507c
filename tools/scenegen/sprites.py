"""Pictures for the HUD drawn here rather than imported (the weapons' are imported icons): the
crosshair and the hit marker, white silhouettes with a grey outline on a clear ground, tinted
by the image's colour when drawn, and the muzzle flash. Written as small PNG files under
data/sprites/.

Run: python3 tools/scenegen/sprites.py (player_rig.py names the files in the manifest)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "sprites", "ui")
W, H = 160, 60

# The crosshair: four arms round an open centre, 32 x 32.
CROSSHAIR = (32, [[(14, 2), (18, 2), (18, 12), (14, 12)], [(14, 20), (18, 20), (18, 30), (14, 30)],
                  [(2, 14), (12, 14), (12, 18), (2, 18)], [(20, 14), (30, 14), (30, 18), (20, 18)]])


# The hit marker: four diagonal ticks round the crosshair's open centre, 32 x 32.
HITMARKER = (32, [[(3, 5), (5, 3), (12, 10), (10, 12)], [(27, 3), (29, 5), (22, 12), (20, 10)],
                  [(3, 27), (10, 20), (12, 22), (5, 29)], [(20, 22), (22, 20), (29, 27), (27, 29)]])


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


FX = os.path.join(HERE, "..", "..", "data", "sprites", "fx")


def muzzle_flash(size=64, spikes=6):
    """A muzzle flash for additive drawing: a white-hot core fading through yellow to clear
    orange, with spikes round it; its alpha is its brightness, so the square's corners are
    clear."""
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            dx, dy = (x - c) / c, (y - c) / c
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            reach = 0.45 + 0.55 * abs(math.cos(a * spikes / 2)) ** 6  # spike tips reach the rim
            glow = max(0.0, 1 - r / reach) ** 1.6
            core = max(0.0, 1 - r / 0.28)
            v = min(1.0, glow + core)
            rgb = (255, int(200 + 55 * core), int(90 + 165 * core))
            row += bytes([*rgb, int(255 * v)])
        rows.append(bytes(row))
    return b"".join(rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (size, arms) in (("crosshair", CROSSHAIR), ("hitmarker", HITMARKER)):
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(picture(arms, size, size), size, size))
    os.makedirs(FX, exist_ok=True)
    with open(os.path.join(FX, "muzzle_flash.png"), "wb") as f:
        f.write(png(muzzle_flash(), 64, 64))


if __name__ == "__main__":
    main()
