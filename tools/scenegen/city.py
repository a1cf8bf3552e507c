"""The city of the gameplay scene: ground, streets, blocks with sidewalks and buildings,
districts, props and the gun shop. Every solid box here is a static collider, so the
navigation mesh the engine builds at load covers the streets, sidewalks and plazas.

A 6 x 6 grid of 60 m blocks with 14 m streets; x grows to the east, z to the north.
Layout is computed here (the same inputs always give the same city); small repeated props
come from templates in data/templates/city_*.json.
"""

import os

from ui import add_to_manifest, obj, ref, write

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

BLOCK = 60.0
STREET = 14.0
PITCH = BLOCK + STREET
GRID = 6
HALF = (GRID * BLOCK + (GRID + 1) * STREET) / 2  # 229: outer edge of the ring road
SIDEWALK = 4.0     # building line inset from the block edge
CURB = 0.15        # sidewalk height
# Trigger zones go on this layer: the player's hit-scan skips it, so zones never stop shots.
IGNORE_RAYCAST_LAYER = 2
GROUND_EDGE = HALF + 6  # ground reaches past the ring road's guard rail

# Materials of the city; "materials/<name>": (r, g, b), the tint over its textures.
MATERIALS = {
    "asphalt": (0.9, 0.9, 0.92),
    "highway": (0.75, 0.75, 0.78),
    "crossing": (1.0, 1.0, 1.0),
    "lane_mark": (0.9, 0.85, 0.55),
    "sidewalk": (0.95, 0.93, 0.9),
    "lawn": (0.3, 0.55, 0.25),
    "water": (0.15, 0.3, 0.5),
    "quay": (0.8, 0.78, 0.74),
    "brick": (1.0, 0.95, 0.92),
    "sandstone": (1.0, 0.97, 0.9),
    "plaster": (1.0, 0.97, 0.9),
    "concrete": (0.95, 0.95, 0.97),
    "glass": (0.9, 0.95, 1.0),
    "slate": (0.9, 0.92, 0.95),
    "warehouse": (0.95, 0.92, 0.88),
    "steel": (0.9, 0.92, 0.95),
    "container_red": (0.9, 0.35, 0.3),
    "container_blue": (0.4, 0.55, 0.95),
    "container_green": (0.45, 0.8, 0.5),
    "crane": (0.85, 0.65, 0.1),
    "lamp": (0.25, 0.25, 0.27),
    "lamp_light": (1.0, 0.95, 0.7),
    "wood": (0.95, 0.9, 0.85),
    "bin": (0.2, 0.35, 0.2),
    "tree_trunk": (0.35, 0.25, 0.15),
    "tree_crown": (0.2, 0.45, 0.18),
    "shop": (0.85, 0.55, 0.5),
    "shop_sign": (0.95, 0.8, 0.2),
    "ladder": (0.3, 0.3, 0.3),
    "bank": (1.0, 1.0, 0.97),
    "atm": (0.2, 0.5, 0.3),
    "guard_rail": (0.7, 0.7, 0.7),
    "finish": (0.2, 0.9, 0.3),
    "goal_sign": (1.0, 0.85, 0.1),
    "boss": (0.15, 0.12, 0.1),
}

# What the textured materials draw with (see GlMaterialTable.h): pictures under
# data/textures/, tiles in metres, and for facades the storey height and window spacing.
FLAT_ROOF = {"top": "textures/roof_flat.jpg", "topTile": 6}
LOOKS = {
    "asphalt": {"texture": "textures/asphalt.jpg", "tile": 6},
    "highway": {"texture": "textures/asphalt.jpg", "tile": 6},
    "crossing": {"texture": "textures/crossing.jpg", "tile": 5},
    "sidewalk": {"texture": "textures/pavement.jpg", "tile": 3},
    "quay": {"texture": "textures/paving.jpg", "tile": 4},
    "brick": dict(FLAT_ROOF, texture="textures/brick.jpg", tile=3, window="textures/window_curtain.jpg",
                  ground="textures/shop_window.jpg", storey=3.5, bay=4),
    "sandstone": {"texture": "textures/sandstone.jpg", "tile": 4, "top": "textures/roof_slate.jpg",
                  "topTile": 4, "window": "textures/window_panes.jpg", "storey": 3.5, "bay": 3.5},
    "plaster": {"texture": "textures/plaster.jpg", "tile": 4, "top": "textures/roof_slate.jpg",
                "topTile": 4, "window": "textures/window_triple.jpg",
                "ground": "textures/shutter.jpg", "storey": 3.5, "bay": 5},
    "concrete": dict(FLAT_ROOF, texture="textures/concrete.jpg", tile=4, window="textures/window_panes.jpg",
                     ground="textures/shop_window.jpg", storey=3.4, bay=3.2),
    "glass": dict(FLAT_ROOF, texture="textures/glass_facade.jpg", tile=6),
    "slate": dict(FLAT_ROOF, texture="textures/stone.jpg", tile=3, window="textures/window_panes.jpg",
                  storey=3.6, bay=3.6),
    "warehouse": {"texture": "textures/warehouse_wall.jpg", "tile": 5, "top": "textures/roof_metal.jpg",
                  "topTile": 4},
    "steel": {"texture": "textures/metal_wall.jpg", "tile": 4, "top": "textures/roof_metal.jpg",
              "topTile": 4},
    "container_red": {"texture": "textures/container.jpg", "tile": 2.6},
    "container_blue": {"texture": "textures/container.jpg", "tile": 2.6},
    "container_green": {"texture": "textures/container.jpg", "tile": 2.6},
    "wood": {"texture": "textures/crate.jpg", "tile": 1.2},
    "shop": {"texture": "textures/brick_dark.jpg", "tile": 3, "window": "textures/shop_window.jpg",
             "ground": "textures/shop_window.jpg", "storey": 3.5, "bay": 4},
    "bank": dict(FLAT_ROOF, texture="textures/sandstone.jpg", tile=4, window="textures/window_triple.jpg",
                 storey=4.5, bay=6),
}

SCHEMES = {
    "Old Town": ("brick", "sandstone", "plaster"),
    "Financial": ("glass", "concrete", "slate"),
    "Midtown": ("concrete", "plaster", "brick", "slate"),
    "Warehouses": ("warehouse", "steel"),
}


def mat(name):
    return {"asset": "materials/" + name}


def street_line(k):
    """Centre of the k-th street (0..GRID) along either axis."""
    return -HALF + STREET / 2 + k * PITCH


def block_centre(i):
    return -HALF + STREET + BLOCK / 2 + i * PITCH


LANE_OFFSET = 3.5  # a lane's centre from its street's centre line
STOP_LINE = STREET / 2 + 5.0  # from a junction's centre: short of the zebra crossing


def street_network():
    """The drivable street grid: ([junction centre], [(start, end, from junction, to
    junction)]). A junction stands wherever two inner streets cross; every street between
    two neighbouring junctions carries a lane each way, traffic keeping right, from stop line
    to stop line. The ring road carries none: it is the pedestrians' walk along the rail and
    the bike chase's track."""
    n = GRID + 1
    junctions = [(street_line(i), 0, street_line(j)) for j in range(n) for i in range(n)]
    lanes = []

    def at(i, j):
        return j * n + i

    inner = range(1, n - 1)
    for j in inner:
        for i in inner:
            for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                a, b = (i, j), (i + di, j + dj)
                if b[0] not in inner or b[1] not in inner:
                    continue
                ax, az = street_line(a[0]), street_line(a[1])
                # The right-hand side of the direction of travel.
                rx, rz = dj, -di
                ox, oz = rx * LANE_OFFSET, rz * LANE_OFFSET
                start = (ax + di * STOP_LINE + ox, 0, az + dj * STOP_LINE + oz)
                bx, bz = street_line(b[0]), street_line(b[1])
                end = (bx - di * STOP_LINE + ox, 0, bz - dj * STOP_LINE + oz)
                lanes.append((start, end, at(*a), at(*b)))
    return junctions, lanes


def district_of(i, j):
    if j == 0:
        return "Docks"
    if i <= 1 and j >= 4:
        return "Old Town"
    if i == 0:
        return "Park"
    if 2 <= i <= 3 and 2 <= j <= 3:
        return "Financial"
    if i >= 4 and j <= 3:
        return "Warehouses"
    return "Midtown"


def mix(*values):
    """A small deterministic hash, so heights and schemes vary without a random seed."""
    h = 2166136261
    for v in values:
        h = ((h ^ (int(v) & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    return h


def box(oid, name, centre, size, material, collider=True, trigger=False, tag=None, **extra):
    """One object: a box of `size` centred at `centre`, drawn and (optionally) solid."""
    comps = [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": list(size),
                                                   "materials": [mat(material)]}}]
    if collider:
        comps.append({"type": "BoxCollider", "fields": {"size": list(size), "isTrigger": trigger}})
    return obj(oid, name, position=[round(c, 3) for c in centre], tag=tag, components=comps,
               **extra)


def prop(oid, template, position, yaw=0):
    o = {"id": oid, "template": "templates/" + template, "position": list(position)}
    if yaw:
        o["rotation"] = [0, yaw, 0]
    return o


def building(oid, x0, x1, z0, z1, height, material, name="Building"):
    return box(oid, name, ((x0 + x1) / 2, CURB + height / 2, (z0 + z1) / 2),
               (x1 - x0, height, z1 - z0), material)


# Heights the level 5 street needs: the rooftop gunmen stand on these (see missions.py).
LEVEL5_ROOFS = {(2, 4): 12.0, (3, 4): 14.0, (2, 5): 13.0, (3, 5): 12.0}


def roof_height(i, j, half):
    """Roof height (above the sidewalk) of a Midtown building; half 0 south, 1 north."""
    if (i, j) in LEVEL5_ROOFS:
        return LEVEL5_ROOFS[(i, j)]
    return 14 + mix(i, j, half) % 17


def block_buildings(i, j, district):
    cx, cz = block_centre(i), block_centre(j)
    lo, hi = -BLOCK / 2 + SIDEWALK, BLOCK / 2 - SIDEWALK  # -26 .. 26
    oid = f"b{i}{j}"
    out = []
    if district == "Old Town":
        # Four houses around a cross of alleys: the narrow streets of the old quarter.
        if (i, j) == SHOP_BLOCK:
            return shop_block(cx, cz, lo, hi)
        scheme = SCHEMES[district]
        heights = []
        for q, (xa, xb, za, zb) in enumerate(((lo, -2, lo, -2), (2, hi, lo, -2),
                                              (lo, -2, 2, hi), (2, hi, 2, hi))):
            h = 8 + mix(i, j, q) % 11
            heights.append(h)
            out.append(building(f"{oid}h{q}", cx + xa, cx + xb, cz + za, cz + zb, h,
                                scheme[mix(j, i, q) % len(scheme)], "House"))
        if (i, j) == LADDER_BLOCK:
            out += fire_escape(cx, cz, heights[0])
    elif district == "Financial":
        if (i, j) == BANK_BLOCK:
            return bank_block(cx, cz, lo, hi)
        scheme = SCHEMES[district]
        h = 40 + mix(i, j) % 21
        out.append(building(f"{oid}t", cx + lo + 4, cx + hi - 4, cz + lo + 4, cz + hi - 4, h,
                            scheme[mix(i, j, 7) % len(scheme)], "Tower"))
    elif district == "Warehouses":
        if (i, j) == WAREHOUSE_BLOCK:
            return warehouse_hall(cx, cz, lo, hi)
        scheme = SCHEMES[district]
        for q, (za, zb) in enumerate(((lo, -3), (3, hi))):
            out.append(building(f"{oid}w{q}", cx + lo, cx + hi, cz + za, cz + zb,
                                8 + mix(i, j, q) % 5, scheme[q % 2], "Warehouse"))
    elif district == "Midtown":
        scheme = SCHEMES[district]
        for q, (za, zb) in enumerate(((lo, -2), (2, hi))):
            out.append(building(f"{oid}m{q}", cx + lo, cx + hi, cz + za, cz + zb,
                                roof_height(i, j, q), scheme[mix(i, j, q, 3) % len(scheme)]))
    elif district == "Park":
        out += park_block(i, j, cx, cz)
    elif district == "Docks":
        out += docks_block(i, cx, cz)
    return out


# Special blocks.
SHOP_BLOCK = (1, 5)
LADDER_BLOCK = (0, 4)
BANK_BLOCK = (2, 2)
WAREHOUSE_BLOCK = (5, 2)


def shop_door():
    """Where the gun shop's door trigger stands: in the forecourt before its front, which is
    set back 6 m from the building line of SHOP_BLOCK's south side."""
    i, j = SHOP_BLOCK
    return (block_centre(i) - 14, 0, block_centre(j) - BLOCK / 2 + SIDEWALK + 3)


def shop_block(cx, cz, lo, hi):
    """Old Town block with the gun shop on its south side, facing the street."""
    out = [
        building("b15h2", cx + lo, cx - 2, cz + 2, cz + hi, 12, "brick", "House"),
        building("b15h3", cx + 2, cx + hi, cz + 2, cz + hi, 15, "sandstone", "House"),
        building("b15h1", cx + 2, cx + hi, cz + lo, cz - 2, 9, "plaster", "House"),
        # The shop: a low red front with a sign over the door.
        building("gunShop", cx + lo, cx - 2, cz + lo + 6, cz - 2, 7, "shop", "GunShop"),
        box("gunShopSign", "GunShopSign", (cx - 14, CURB + 7.8, cz + lo + 5.8), (10, 1.6, 0.3),
            "shop_sign", collider=False),
    ]
    # The door trigger reaches from the forecourt into the shop's front, so a player who
    # walks right up to the wall is still at the door.
    door = shop_door()
    front = cz + lo + 6
    near, far = door[2] - 2, front + 0.5
    out.append(obj("shopTrigger", "GunShopDoor", tag="shop", layer=IGNORE_RAYCAST_LAYER,
                   position=[door[0], 1.2, (near + far) / 2],
                   components=[{"type": "BoxCollider",
                                "fields": {"size": [6, 2.4, far - near], "isTrigger": True}}]))
    # The detour places the player on the sidewalk before the door, facing it.
    out.append(obj("shopSpawnPoint", "ShopSpawnPoint",
                   position=[door[0], CURB, cz - BLOCK / 2 + 1.5], rotation=[0, 0, 0]))
    return out


def fire_escape(cx, cz, roof):
    """A climbable fire escape on the street face of an Old Town house `roof` metres tall.
    The trigger reaches above the roof, so a climber rises clear of the edge before he
    leaves it and steps onto the roof."""
    x, z = cx - 14, cz - BLOCK / 2 + SIDEWALK  # south face of the south-west house
    reach = roof + 1.2
    return [
        box("fireEscape", "FireEscape", (x, CURB + roof / 2, z - 0.25), (1.2, roof, 0.5), "ladder",
            collider=False),
        # Facing north, into the wall, as a climber does.
        obj("ladder", "Ladder", tag="Ladder", layer=IGNORE_RAYCAST_LAYER,
            position=[x, CURB + reach / 2, z - 0.9],
            components=[{"type": "BoxCollider",
                         "fields": {"size": [1.6, reach, 1.2], "isTrigger": True}},
                        {"type": "Ladder"}]),
    ]


def bank_block(cx, cz, lo, hi):
    """The bank: a pale hall set back behind a plaza, the cash machine by its door."""
    return [
        building("bank", cx + lo, cx + hi, cz + 6, cz + hi, 18, "bank", "Bank"),
        building("bankAnnex", cx + lo, cx - 10, cz + lo, cz - 6, 24, "concrete", "Tower"),
        box("cashMachine", "CashMachine", (cx + 8, CURB + 1, cz + 5.5), (1.2, 2, 0.8), "atm"),
    ]


# Level 10's warehouse: walls with a door on the street side (west), open inside.
HALL = {"x0": -22, "x1": 22, "z0": -18, "z1": 18, "h": 9, "door": 10}


def warehouse_hall(cx, cz, lo, hi):
    x0, x1, z0, z1, h = cx + HALL["x0"], cx + HALL["x1"], cz + HALL["z0"], cz + HALL["z1"], HALL["h"]
    t = 0.6
    d = HALL["door"] / 2
    y = CURB + h / 2
    out = [
        box("hallN", "WarehouseWall", ((x0 + x1) / 2, y, z1), (x1 - x0 + t, h, t), "warehouse"),
        box("hallS", "WarehouseWall", ((x0 + x1) / 2, y, z0), (x1 - x0 + t, h, t), "warehouse"),
        box("hallE", "WarehouseWall", (x1, y, cz), (t, h, z1 - z0), "warehouse"),
        box("hallWn", "WarehouseWall", (x0, y, (cz + d + z1) / 2), (t, h, z1 - cz - d), "warehouse"),
        box("hallWs", "WarehouseWall", (x0, y, (cz - d + z0) / 2), (t, h, cz - d - z0), "warehouse"),
        box("hallRoof", "WarehouseRoof", (cx, CURB + h + 0.2, cz), (x1 - x0 + t, 0.4, z1 - z0 + t),
            "steel"),
        building("b52w1", cx + lo, cx + hi, cz + 21, cz + hi, 8, "steel", "Warehouse"),
    ]
    # Lamps under the roof light the hall by night.
    for k, (dx, dz) in enumerate(((-11, -8), (-11, 8), (8, -8), (8, 8))):
        out.append(obj(f"hallLamp{k}", "HallLamp", position=[cx + dx, CURB + h - 0.6, cz + dz],
                       components=[{"type": "MeshRenderer", "fields": {
                           "shape": "Box", "size": [1.2, 0.15, 0.5],
                           "materials": [mat("lamp_light")]}},
                           {"type": "Light", "fields": {"type": "Point", "color": [1.0, 0.9, 0.75],
                                                        "intensity": 2.5, "range": 16}}]))
    # Crates inside for cover.
    for k, (dx, dz) in enumerate(((-8, -7), (-8, 7), (4, -3), (4, 8))):
        out.append(prop(f"hallCrate{k}", "city_crate", (cx + dx, CURB, cz + dz)))
    return out


def park_block(i, j, cx, cz):
    out = [box(f"pond{j}", "Pond", (cx, CURB + 0.02, cz), (14, 0.04, 10), "water",
               collider=False)] if j == 2 else []
    for k, (dx, dz) in enumerate(((-18, -18), (18, -18), (-18, 18), (18, 18), (0, 20))):
        out.append(prop(f"tree{i}{j}{k}", "city_tree", (cx + dx, CURB, cz + dz)))
    for k, (dx, dz, yaw) in enumerate(((-10, -22, 0), (10, 22, 180))):
        out.append(prop(f"parkBench{j}{k}", "city_bench", (cx + dx, CURB, cz + dz), yaw))
    return out


def docks_block(i, cx, cz):
    out = []
    colours = ("container_red", "container_blue", "container_green")
    for k in range(3 + i % 2):
        dx = -18 + k * 12
        out.append(prop(f"cont{i}{k}", "city_container_" + colours[mix(i, k) % 3].split("_")[1],
                        (cx + dx, CURB, cz + 8), 90))
        if k % 2 == 0:
            out.append(prop(f"cont{i}{k}up", "city_container_" + colours[mix(k, i) % 3].split("_")[1],
                            (cx + dx, CURB + 2.6, cz + 8), 90))
    if i % 2 == 0:
        out.append(prop(f"crane{i}", "city_crane", (cx, CURB, cz - 16)))
    return out


def ground():
    size = 2 * GROUND_EDGE
    out = [box("ground", "Ground", (0, -0.5, 0), (size, 1, size), "asphalt")]
    # The ring road: the outer streets, darker, with a guard rail on their outer edge.
    e, w = HALF - STREET / 2, STREET
    for k, (c, s) in enumerate((((0, 0.01, e), (2 * HALF, 0.02, w)),
                                ((0, 0.01, -e), (2 * HALF, 0.02, w)),
                                ((e, 0.01, 0), (w, 0.02, 2 * HALF - 2 * w)),
                                ((-e, 0.01, 0), (w, 0.02, 2 * HALF - 2 * w)))):
        out.append(box(f"ring{k}", "RingRoad", c, s, "highway", collider=False))
    r = HALF + 1
    for k, (c, s) in enumerate((((0, 0.6, r), (2 * r + 1, 1.2, 0.5)),
                                ((0, 0.6, -r), (2 * r + 1, 1.2, 0.5)),
                                ((r, 0.6, 0), (0.5, 1.2, 2 * r)),
                                ((-r, 0.6, 0), (0.5, 1.2, 2 * r)))):
        out.append(box(f"rail{k}", "GuardRail", c, s, "guard_rail"))
    # The sea beyond the docks.
    out.append(box("sea", "Sea", (0, -0.4, -GROUND_EDGE - 60), (2 * GROUND_EDGE + 120, 0.2, 120),
                   "water", collider=False))
    # Zebra crossings on the four approaches of every inner junction; the stripes run with
    # the traffic.
    d = STREET / 2 + 1.6
    for k in range(1, GRID):
        for m in range(1, GRID):
            x, z = street_line(k), street_line(m)
            for n, (dx, dz, yaw) in enumerate(((d, 0, 0), (-d, 0, 0), (0, d, 90), (0, -d, 90))):
                out.append(box(f"cross{k}{m}{n}", "Crossing", (x + dx, 0.018, z + dz),
                               (3, 0.01, STREET), "crossing", collider=False,
                               **({"rotation": [0, yaw, 0]} if yaw else {})))
    # Centre lines of the inner streets.
    span = 2 * HALF - 2 * STREET
    for k in range(1, GRID):
        s = street_line(k)
        out.append(box(f"laneX{k}", "LaneMark", (0, 0.015, s), (span, 0.01, 0.3), "lane_mark",
                       collider=False))
        out.append(box(f"laneZ{k}", "LaneMark", (s, 0.015, 0), (0.3, 0.01, span), "lane_mark",
                       collider=False))
    return out


def street_props():
    """Lamps on block corners and benches and bins along the busier sidewalks."""
    out = []
    for i in range(GRID):
        for j in range(GRID):
            cx, cz = block_centre(i), block_centre(j)
            c = BLOCK / 2 - 1.2
            out.append(prop(f"lamp{i}{j}", "city_lamp", (cx + c, CURB, cz + c)))
            if (i + j) % 2 == 0:
                out.append(prop(f"lampb{i}{j}", "city_lamp", (cx - c, CURB, cz - c)))
            d = district_of(i, j)
            if d in ("Old Town", "Financial", "Midtown") and (i, j) not in LEVEL5_ROOFS:
                out.append(prop(f"bench{i}{j}", "city_bench", (cx + 8, CURB, cz - c), 0))
                out.append(prop(f"bin{i}{j}", "city_bin", (cx + 12, CURB, cz - c)))
    return out


def blocks():
    districts = {}
    for i in range(GRID):
        for j in range(GRID):
            d = district_of(i, j)
            cx, cz = block_centre(i), block_centre(j)
            surface = "lawn" if d == "Park" else "quay" if d == "Docks" else "sidewalk"
            # The surface tag picks the footsteps (and the impacts) on it.
            tag = "grass" if surface == "lawn" else "concrete"
            block = obj(f"block{i}{j}", f"Block {i}-{j}", position=[cx, 0, cz], children=[
                box(f"walk{i}{j}", "Sidewalk", (0, CURB / 2, 0), (BLOCK, CURB, BLOCK), surface,
                    tag=tag)])
            # Block children are in block space; buildings are placed in world space below,
            # so shift them into the block.
            for b in block_buildings(i, j, d):
                b["position"] = [round(b["position"][0] - cx, 3), b["position"][1],
                                 round(b["position"][2] - cz, 3)]
                block["children"].append(b)
            districts.setdefault(d, []).append(block)
    return [obj("district" + d.replace(" ", ""), d, children=v) for d, v in districts.items()]


CITY_FILE = "levels/city"


def roots():
    """Writes the city to data/levels/city.json and instances it in the scene."""
    city = obj("city", "City", children=ground() + blocks() + [
        obj("streetProps", "StreetProps", children=street_props())])
    write(os.path.join(REPO, "data", CITY_FILE + ".json"), {"objects": [city]})
    # The navigation mesh is baked from the city's colliders (`make scenes`) and loaded with
    # the scene.
    return [{"id": "city", "name": "City", "template": CITY_FILE,
             "components": [{"type": "NavMeshSurface"}]}]


def controller_fields():
    return {"shopSpawnPoint": ref("city/shopSpawnPoint")}


def ensure_materials():
    """Writes the city's materials into the asset manifest: tint and textures."""
    add_to_manifest({"materials/" + name: dict({"type": "Material", "r": r, "g": g, "b": b, "a": 1.0},
                                               **LOOKS.get(name, {}))
                     for name, (r, g, b) in MATERIALS.items()}, replace=True)

ensure_materials()
