"""Mission content of the levels: what goes under Level<n> beside its spawn point.

Levels 5 and 10 are complete: gunmen (stationary on roofs or in the hall, moving in the
street with three routes each), their turrets and zones (inside the gunman templates),
the firing zone and the finish point; level 10 also has gun posts on the street to the
hall. Their pickups come with the player rig (player_rig.py). The other levels get their
content with the Parts that build it (vehicles, dialogs, cutscenes, patrols, squads).

Coordinates are world metres (the level roots sit at the origin); see city.py for the grid.
"""

import copy
import json
import os

import city
from ui import obj, ref, write

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(city.REPO, "data", "templates")

# Templates of the enemies' own data; the level variants below are made from them.
STATIONARY = "enemies/gunman_stationary"
MOVING = "enemies/gunman_moving"
FIRING_ZONE = "enemies/firing_zone"
FINISH_POINT = "enemies/finish_point"

# A rooftop rifle tilts down towards the street by this many degrees, so the sniper looks
# as if aiming at it (the shots themselves go at the player's body, see GunTurret).
ROOF_PITCH = 26
ROOF_RANGE = 45
BOSS_HEALTH = 300
# Shots per second of the gunmen in the street of level 5.
STREET_FIRE_RATE = 3


def goal_sign(oid, height):
    """A bright diamond floating above a goal, hidden until its minimap marker points (the
    marker's `sign`): seen over the traffic from a street away, turned to the camera so it
    reads as a diamond from every side."""
    return obj(oid, "GoalSign", active=False, position=[0, height, 0],
               components=[{"type": "CamLookAt"}], children=[
                   obj(oid + "Diamond", "Diamond", rotation=[0, 0, 45], components=[
                       {"type": "MeshRenderer", "fields": {
                           "shape": "Box", "size": [0.6, 0.6, 0.6],
                           "materials": [{"asset": "materials/goal_sign"}]}}])])


def have(name):
    return os.path.exists(os.path.join(TEMPLATES, name + ".json"))


def child(root, oid):
    for c in root.get("children", []):
        if c["id"] == oid:
            return c
        found = child(c, oid)
        if found:
            return found
    return None


def fields_of(o, ctype):
    for c in o.get("components", []):
        if c["type"] == ctype:
            return c.setdefault("fields", {})
    raise KeyError(f"{o['id']} has no {ctype}")


def variant(source, name, edit):
    """Writes data/templates/missions/<name>.json: `source` changed by `edit(root)`."""
    with open(os.path.join(TEMPLATES, source + ".json")) as f:
        doc = json.load(f)
    doc = copy.deepcopy(doc)
    edit(doc["objects"][0])
    os.makedirs(os.path.join(TEMPLATES, "missions"), exist_ok=True)
    doc.pop("licence", None)  # stamped again, first, by the writer
    write(os.path.join(TEMPLATES, "missions", name + ".json"), doc)
    return "templates/missions/" + name


def roof_sniper(root):
    root["name"] = "RoofGunman"
    rifle = child(root, "rifle")
    rifle["rotation"] = [ROOF_PITCH, 0, 0]
    fields_of(root, "TerrorBehaviour1")["shotRange"] = ROOF_RANGE
    gun = child(root, "gun")
    fields_of(gun, "GunTurret")["fireRange"] = ROOF_RANGE
    fields_of(gun, "SphereCollider")["radius"] = ROOF_RANGE


def boss(root):
    # No health bar: the level rule then leaves him his own, larger, hit points.
    root["name"] = "Boss"
    fields_of(root, "EnemyBehaviour").pop("healthBar", None)
    root["children"] = [c for c in root["children"] if c["id"] != "healthBar"]
    fields_of(child(root, "hitbox"), "CharacterHealth")["maxHealth"] = BOSS_HEALTH
    # The boss wears the heavier armour and a helmet, so he reads apart from his men.
    look = fields_of(child(root, "model"), "ModelRenderer")
    look["model"], look["skin"] = "models/people/boss.md2", "models/people/boss.jpg"
    look["attachments"][0].update(model="models/people/boss_head.md2",
                                  skin="models/people/boss_head.jpg")


def objective(kind, group=None, by=None):
    """What a level counts: the component that the level's rules keep the count of."""
    fields = {"kind": kind}
    if group:
        fields["group"] = group
    if by:
        fields["by"] = by
    return {"type": "Objective", "fields": fields}


def in_group(group):
    """For an instance of a template that counts already (a gunman, a finish point): puts
    its objective in a group that a reveal waits for."""
    return {"type": "Objective", "fields": {"group": group}}


def reveal(when, show=(), hide=()):
    return {"when": list(when), "show": [ref(o) for o in show], "hide": [ref(o) for o in hide]}


def step(verb, at=None, group=None, offset=None, press=None):
    """One step of a level's route: "WalkTo", "Fight", "Enter", "DriveTo", "Exit", "WaitAt"
    (see LevelRoute), at the level object `at`."""
    s = {"verb": verb}
    if at:
        s["at"] = ref(at)
    if group:
        s["group"] = group
    if offset:
        s["offset"] = list(offset)
    if press:
        s["press"] = ref(press)
    return s


def zone(tpl, oid, centre, size):
    """A trigger box from its template, resized; the template's box rises from its origin.
    Zones sit on the layer that hit-scans skip, so shots fly through them."""
    return {"id": oid, "template": "templates/" + tpl, "position": list(centre),
            "layer": city.IGNORE_RAYCAST_LAYER,
            "components": [{"type": "BoxCollider", "fields": {
                "size": list(size), "center": [0, size[1] / 2, 0], "isTrigger": True}}]}


def firing_zone(n, centre, size):
    return zone(FIRING_ZONE, f"firingZone{n}", centre, size)


def finish_point(n, centre, size=(6, 3, 6), group=None, by=None):
    """A finish point from its template (which counts it); `by` asks for one way of reaching
    it ("Foot", "Car", "Bike")."""
    o = zone(FINISH_POINT, f"finishPoint{n}", centre, size)
    if group or by:
        f = in_group(group)["fields"] if group else {}
        if by:
            f["by"] = by
        o["components"].append({"type": "Objective", "fields": f})
    # A low glowing pad, so the player sees where to go.
    o["components"].append({"type": "MeshRenderer", "fields": {
        "shape": "Cylinder", "size": [size[0], 0.05, size[2]], "center": [0, 0.05, 0],
        "materials": [{"asset": "materials/finish"}]}})
    return o


def player_characters():
    """Ids of the player's three characters (Player1..3) in the player rig, if it has them."""
    try:
        import player_rig
    except ImportError:
        return []
    found = {}

    def walk(o):  # noqa: E306
        if o.get("name") in ("Player1", "Player2", "Player3"):
            found[o["name"]] = o["id"]
        for c in o.get("children", []):
            walk(c)

    walk(player_rig.player())
    ids = [found[k] for k in ("Player1", "Player2", "Player3") if k in found]
    # Until the rig has its three characters, every character is the player himself.
    return ids if len(ids) == 3 else ["player"] * 3


def route(prefix, points):
    """Waypoint objects of one route, and the references to them."""
    objs = [obj(f"{prefix}p{k}", f"Waypoint", position=list(p)) for k, p in enumerate(points)]
    return objs, [ref(o["id"]) for o in objs]


def gunman(oid, name, position, yaw, tpl, routes=None, extra=None):
    """A gunman from the enemy template; `routes` (three point lists) makes him a mover."""
    children = []
    fields = {"enemyLevel": 2 if routes else 0}
    targets = player_characters()
    if targets:
        # The player's characters are scene objects, outside the level's file.
        fields["targets"] = [ref("/" + t) for t in targets]
    for k, pts in enumerate(routes or []):
        objs, refs = route(f"{oid}r{k}", pts)
        children += objs
        fields[f"attackwaypoints{k + 1}"] = refs
    o = {"id": oid, "name": name, "template": tpl, "position": list(position),
         "rotation": [0, yaw, 0],
         "components": [{"type": "TerrorBehaviour1", "fields": fields}] + (extra or [])}
    # Waypoints sit beside the gunman (under the level), not under him: he moves.
    return [o] + children


# --- Level 5: "Sniper on the roof" -------------------------------------------------------
# The street z = 148 between x = -74 and x = 74; Midtown blocks on both sides with low roofs
# (city.LEVEL5_ROOFS). The player comes from the west; the firing zone lies where the first
# sniper's shots land and the first street gunman holds the road, so nobody stands there
# long; the finish point is at the east end.

L5_STREET = city.street_line(5)  # 148
L5_SOUTH_EDGE = city.block_centre(4) + city.BLOCK / 2 - city.SIDEWALK  # 137: south roofs' face
L5_NORTH_EDGE = city.block_centre(5) - city.BLOCK / 2 + city.SIDEWALK  # 159: north roofs' face
# How far in from the roof's street face a sniper stands: close enough to the edge that he
# can be seen, and shot, from the street below.
L5_EDGE_INSET = 0.4
L5_FIRING_ZONE_X = -56  # where the fight was first met; the gunmen stand by it
L5_ZONE_CENTRE_X = -71


def roof(i, j):
    return city.CURB + city.LEVEL5_ROOFS[(i, j)]


def street_gunman(root):
    root["name"] = "StreetGunman"
    fields_of(child(root, "gun"), "GunTurret")["fireRate"] = STREET_FIRE_RATE


def level5():
    z = L5_STREET
    fx = L5_FIRING_ZONE_X
    out = [
        # From the street's west mouth to past the first sniper's range, kerb to kerb: the
        # snipers and the first street gunman are in sight from all of it.
        firing_zone(5, (L5_ZONE_CENTRE_X, 0, z), (42, 3, 22)),
        finish_point(5, (80, 0, z)),
    ]
    if not have(STATIONARY) or not have(MOVING):
        return out  # the gunmen come with their templates
    sniper = variant(STATIONARY, "roof_gunman", roof_sniper)
    moving = variant(MOVING, "street_gunman", street_gunman)
    south, north = L5_SOUTH_EDGE - L5_EDGE_INSET, L5_NORTH_EDGE + L5_EDGE_INSET
    # Three snipers at the street edge of the roofs, facing the street. The first one's
    # range covers the firing zone.
    out += gunman("l5roof1", "RoofGunman1", (fx + 23, roof(2, 4), south), 0, sniper)
    out += gunman("l5roof2", "RoofGunman2", (-14, roof(2, 5), north), 180, sniper)
    out += gunman("l5roof3", "RoofGunman3", (28, roof(3, 4), south), 0, sniper)
    # Two gunmen in the street who change places along it: the first within range of the
    # firing zone, the second at the crossing.
    out += gunman("l5street1", "StreetGunman1", (fx + 26, 0, z + 3), 270, moving, routes=[
        [(fx + 16, 0, z + 4), (fx + 20, 0, z + 5)],
        [(fx + 20, 0, z - 4), (fx + 24, 0, z - 5)],
        [(fx + 12, 0, z), (fx + 18, 0, z + 2)]])
    out += gunman("l5street2", "StreetGunman2", (6, 0, z - 3), 270, moving, routes=[
        [(2, 0, z - 5), (-2, 0, z - 4)],
        [(8, 0, z + 5), (4, 0, z + 4)],
        [(-4, 0, z), (0, 0, z - 3)]])
    return out


# --- Level 10: "The boss" ----------------------------------------------------------------
# The warehouse hall of city.WAREHOUSE_BLOCK, its door on the west wall. The player comes
# down the street x = 148 past two gun posts on its sidewalks; their zones end short of the
# firing zone at the door, so the fight in the hall is with the boss's men alone. The
# finish point is in the back corner of the hall.

# Gun posts of level 10 (x, z): one on each sidewalk of the street to the hall.
L10_TURRETS = [(139, -6), (157, -16)]

def hall_centre():
    i, j = city.WAREHOUSE_BLOCK
    return city.block_centre(i), city.block_centre(j)


def level10():
    cx, cz = hall_centre()  # 185, -37
    y = city.CURB
    x0 = cx + city.HALL["x0"]  # west wall, 163
    out = [
        firing_zone(10, (x0 - 5, 0, cz), (6, 3, 12)),
        finish_point(10, (cx + 17, y, cz - 13)),
        # The boss is met by night: a low moon, a dark sky, the lamps do the rest.
        obj("l10night", "Moonlight", rotation=[50, 35, 0], components=[{"type": "Light", "fields": {
            "type": "Directional", "color": [0.6, 0.68, 0.9], "intensity": 0.45,
            "skyColor": [0.02, 0.03, 0.08], "horizonColor": [0.07, 0.08, 0.13],
            "groundColor": [0.16, 0.16, 0.2], "ambient": 0.28}}]),
    ]
    if not have(STATIONARY) or not have(MOVING):
        return out
    guard, moving = "templates/" + STATIONARY, "templates/" + MOVING
    out += gunman("l10guard1", "Guard1", (cx - 12, y, cz - 10), 270, guard)
    out += gunman("l10guard2", "Guard2", (cx - 12, y, cz + 10), 270, guard)
    out += gunman("l10guard3", "Guard3", (cx + 2, y, cz - 4), 270, moving, routes=[
        [(cx + 2, y, cz - 6), (cx - 2, y, cz - 10)],
        [(cx + 6, y, cz + 2), (cx + 2, y, cz + 6)],
        [(cx, y, cz - 12), (cx + 4, y, cz - 14)]])
    out += gunman("l10guard4", "Guard4", (cx + 2, y, cz + 4), 270, moving, routes=[
        [(cx + 2, y, cz + 8), (cx - 2, y, cz + 12)],
        [(cx + 6, y, cz - 2), (cx + 2, y, cz - 6)],
        [(cx, y, cz + 14), (cx + 4, y, cz + 12)]])
    out += gunman("l10boss", "Boss", (cx + 16, y, cz), 270, variant(STATIONARY, "boss", boss))
    out += gun_posts(10, L10_TURRETS)
    return out


def gun_posts(n, places):
    """Gun posts from the street-life template: each fires while the player is in its zone.
    Their idle owners aim at the player's characters like every gunman's."""
    import life
    post = life.turret_template()
    targets = [ref("/" + t) for t in player_characters()]
    return [{"id": f"l{n}turret{k}", "name": f"TurretPost{k + 1}", "template": post,
             "position": [x, city.CURB, z], "rotation": [0, 0, 0],
             "components": [{"type": "TerrorBehaviour1", "fields": {"targets": targets}}]}
            for k, (x, z) in enumerate(places)]


LEVELS = {5: level5, 10: level10}


def player_components():
    """The on-foot player's trigger contacts with the level content: the shop door, the
    firing zones (they start the gunmen), the finish points (they count and check)."""
    return [{"type": "VehicleEnter", "fields": {
        "btnShop": ref("btnShop"), "TotalBucks": ref("coins", "Text"),
        "Crosshire": ref("crosshair", "Image")}}]


def level_children(n):
    return LEVELS[n]() if n in LEVELS else []
