"""The on-foot player of the gameplay scene: body, look, camera rig, weapon rig with the
numbered weapons, the player's HUD pieces, and the templates and assets they use.

gameplay.py takes `player()` as the player root and `roots()` as extra scene roots. Running
this module on its own (from the repository root) rewrites the player templates in
data/templates/player/ and merges the player's assets into data/assets/manifest.json.
"""

import json
import os
import struct

from ui import add_to_manifest, canvas, image, obj, rect, ref, text, write

PLAYER_LAYER = 8
WEAPON_LAYER = 9
# Trigger zones and pickups: the player's hit-scan skips this layer (as the city's zones).
IGNORE_RAYCAST_LAYER = 2
# Bullets and the crouch ray ignore the player's own capsule and the weapon models.
SHOT_MASK = ~((1 << 2) | (1 << PLAYER_LAYER) | (1 << WEAPON_LAYER))

# Playable characters (vehicle selection offers three): one dead body each.
CHARACTERS = 3

# Weapon number -> tuning and the firearm component that carries it. The store sells
# numbers 0 to 5; the minigun (6) has no store record. Spreads are the largest offset of a
# round per axis (tangent of the angle): the automatic guns keep a held burst on a gunman at
# 30 m from the hip (a third of them hit his body) and nearly all of it aimed.
WEAPONS = [
    {"key": "pistol", "kind": "genericShooter", "length": 0.22, "label": "Pistol",
     "color": "#c0c0c0ff", "damage": 50, "ammo": 60,
     "clip": 12, "count": 1, "spreadNormal": 0.04, "spreadAim": 0.01, "force": 300,
     "range": 100, "fire": 0.3, "reload": 1.4, "ready": 0.5, "hide": 0.4, "shell": 0.05},
    {"key": "pistol2", "kind": "akimboShooter", "length": 0.24, "label": "Paired pistols",
     "color": "#a08060ff", "damage": 60, "ammo": 60,
     "clip": 16, "count": 1, "spreadNormal": 0.05, "spreadAim": 0.015, "force": 400,
     "range": 100, "fire": 0.22, "reload": 1.8, "ready": 0.5, "hide": 0.4, "shell": 0.05},
    {"key": "rifle", "kind": "genericShooter", "length": 0.6, "label": "Assault rifle",
     "color": "#507050ff", "damage": 40, "ammo": 200,
     "clip": 30, "count": 1, "spreadNormal": 0.035, "spreadAim": 0.012, "force": 500,
     "range": 150, "fire": 0.11, "reload": 2.0, "ready": 0.6, "hide": 0.4, "shell": 0.03},
    {"key": "machinegun", "kind": "machinegun", "length": 0.7, "label": "Machine gun",
     "color": "#404040ff", "damage": 45,
     "ammo": 300, "clip": 60, "count": 1, "spreadNormal": 0.045, "spreadAim": 0.018,
     "force": 600, "range": 150, "fire": 0.08, "reload": 2.8, "ready": 0.7, "hide": 0.5,
     "shell": 0.03, "reload2": 1.9},
    {"key": "shotgun", "kind": "shotgun", "length": 0.65, "label": "Shotgun", "color": "#806040ff",
     "damage": 25, "ammo": 40,
     "clip": 6, "count": 8, "spreadNormal": 0.1, "spreadAim": 0.06, "force": 800,
     "range": 40, "fire": 0.5, "reload": 2.4, "ready": 0.6, "hide": 0.5, "shell": 0.2,
     "pump": 0.45, "toreload": 0.3, "reloadonce": 0.5, "reloadlast": 0.4},
    {"key": "launcher", "kind": "RPG", "length": 0.8, "label": "Launcher", "color": "#606030ff",
     "damage": 300, "ammo": 8,
     "clip": 1, "count": 1, "spreadNormal": 0.02, "spreadAim": 0.01, "force": 2000,
     "range": 200, "fire": 1.2, "reload": 2.5, "ready": 0.8, "hide": 0.6, "shell": 0.2},
    {"key": "minigun", "kind": "minigun", "length": 0.75, "label": "Minigun", "color": "#5a5a6aff",
     "damage": 35, "ammo": 600, "clip": 100, "count": 1, "spreadNormal": 0.05,
     "spreadAim": 0.025, "force": 500, "range": 150, "fire": 0.07, "reload": 3.0, "ready": 0.9,
     "hide": 0.6, "shell": 0.02, "sound": "machinegun"},
]
MINIGUN = 6

# Grenades and strikes: one thrower and one melee object on the camera serve every weapon.
GRENADES = 3
THROW_CLIP = 0.8
MELEE_CLIP = 0.5

# Weapon -> item name of its saved rounds ("<name>Bullets" in the settings store, the names
# first-run setup writes). The launcher's rockets are not kept.
AMMO_KEYS = {"pistol": "Pistol", "pistol2": "Pistol2", "rifle": "AssaultRifle",
             "machinegun": "MachineGun", "shotgun": "Shotgun"}

# Surface tag -> impact template (raycastfire field), and the effect's colour.
IMPACTS = {
    "impactnormal": "#b0b0b0ff", "impactconcrete": "#909090ff", "impactwood": "#8a5a2bff",
    "impactblood": "#a01010ff", "impactwater": "#4080e0ff", "impactmetal": "#e0e0a0ff",
    "impactglass": "#c0f0ffff", "impactmelee": "#ffffffff", "impactnodecal": "#00000000",
}

SOUNDS = {
    "player/walk": 0.5, "player/run": 0.4, "player/crouch": 0.7, "player/climb": 0.8,
    "player/jump": 0.3, "player/land": 0.3, "player/death": 1.5,
    "player/hurt1": 0.4, "player/hurt2": 0.4, "player/hurt3": 0.5,
    "weapons/switch": 0.3, "weapons/empty": 0.2,
}
# Sounds of the variants' extra steps, from the recordings the weapons already use.
VARIANT_SOUNDS = {
    "servo": "sounds/weapons/machinegun_ready", "pump": "sounds/weapons/shotgun_ready",
    "shell_once": "sounds/weapons/shotgun_reload", "shell_last": "sounds/weapons/shotgun_ready",
    "belt_short": "sounds/weapons/machinegun_reload", "throw": "sounds/weapons/switch",
    "case": "sounds/impact/hard", "pickup": "sounds/weapons/switch",
}
EXPLOSION_SOUNDS = ["sounds/explosion", "sounds/explosion_large"]
RIG_CLIPS = {"player/rig_idle": (2.0, True), "player/rig_walk": (0.8, True),
             "player/rig_air": (0.6, False),
             # The head's own: a bob of two steps a cycle, a lift in the air, a landing dip.
             "player/head_idle": (2.0, True), "player/head_walk": (0.8, True),
             "player/head_air": (0.6, False), "player/head_land": (0.35, False)}


def rgba(hex_color):
    h = hex_color.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in range(0, 8, 2)]


def asset(name):
    return {"asset": name}


def weapon_sounds():
    out = {}
    for w in WEAPONS:
        if "sound" in w:
            continue  # borrows another weapon's recordings
        k = w["key"]
        out[f"weapons/{k}_shot"] = 0.4
        out[f"weapons/{k}_ready"] = w["ready"]
        out[f"weapons/{k}_reload"] = w["reload"]
    return out


def weapon_clips():
    out = {}
    for w in WEAPONS:
        for part in ("fire", "reload", "ready", "hide"):
            out[f"weapons/{w['key']}_{part}"] = w[part]
    # The paired pistols' own shot clips, the short-belt reload, the shotgun's steps.
    out["weapons/pistol2_fire1"] = out["weapons/pistol2_fire2"] = WEAPONS[1]["fire"]
    out["weapons/machinegun_reload2"] = WEAPONS[3]["reload2"]
    for part in ("pump", "toreload", "reloadonce", "reloadlast"):
        out[f"weapons/shotgun_{part}"] = WEAPONS[4][part]
    out["weapons/throwAnim"] = THROW_CLIP
    out["weapons/melee"] = MELEE_CLIP
    return out


# --- keyframe tracks ------------------------------------------------------------------------
# Offsets from the rest pose, [time, x, y, z] keys: position in metres, rotation in degrees
# (x pitches the muzzle up when negative), scale as factors. Times are fractions of the clip,
# made seconds below, so a clip's motion fits its length.

def weapon_tracks(n, w, part):
    """The gun model's motion in one of its clips: a kick, a reload dip, a draw, a holster."""
    kick = min(0.06, 0.02 + w["damage"] / 3000)
    keys = {
        "fire": {"position": [[0, 0, 0, 0], [0.15, 0, 0.01, -kick], [1, 0, 0, 0]],
                 "rotation": [[0, 0, 0, 0], [0.15, -4 - 20 * kick, 0, 0], [1, 0, 0, 0]]},
        "reload": {"position": [[0, 0, 0, 0], [0.25, 0, -0.1, 0], [0.75, 0, -0.1, 0], [1, 0, 0, 0]],
                   "rotation": [[0, 0, 0, 0], [0.25, 15, 0, 30], [0.75, 15, 0, 30], [1, 0, 0, 0]]},
        "ready": {"position": [[0, 0, -0.3, 0], [1, 0, 0, 0]],
                  "rotation": [[0, 35, 0, 0], [1, 0, 0, 0]]},
        "hide": {"position": [[0, 0, 0, 0], [1, 0, -0.3, 0]],
                 "rotation": [[0, 0, 0, 0], [1, 35, 0, 0]]},
    }[part]
    return [dict({"path": f"weapon{n}Model"}, **keys)]


# The rig's clips move the object they play on (the weapon root and the head): a sway at a
# walk, a dip in the air that springs back on landing.
RIG_TRACKS = {
    "player/rig_walk": [{"path": "", "position": [[0, 0, 0, 0], [0.25, 0.012, -0.012, 0],
                                                  [0.5, 0, 0, 0], [0.75, -0.012, -0.012, 0],
                                                  [1, 0, 0, 0]],
                         "rotation": [[0, 0, 0, 0], [0.25, 0, 0, 1.2], [0.75, 0, 0, -1.2],
                                      [1, 0, 0, 0]]}],
    "player/rig_air": [{"path": "", "position": [[0, 0, 0, 0], [0.5, 0, -0.03, 0], [1, 0, -0.02, 0]]}],
    # The view rides on the head: it drops a little at each footfall and sways from foot to
    # foot; in the air it lifts, and it dips as the legs take the landing.
    "player/head_walk": [{"path": "", "position": [[0, 0, 0, 0], [0.25, 0.012, -0.035, 0],
                                                   [0.5, 0, 0, 0], [0.75, -0.012, -0.035, 0],
                                                   [1, 0, 0, 0]],
                          "rotation": [[0, 0, 0, 0], [0.25, 0, 0, 0.4], [0.75, 0, 0, -0.4],
                                       [1, 0, 0, 0]]}],
    "player/head_air": [{"path": "", "position": [[0, 0, 0, 0], [1, 0, 0.02, 0]]}],
    "player/head_land": [{"path": "", "position": [[0, 0, 0.02, 0], [0.3, 0, -0.09, 0],
                                                   [1, 0, 0, 0]]}],
}


def seconds(tracks, length):
    return [{k: v if k == "path" else [[round(t * length, 4)] + [round(x, 4) for x in rest]
                                       for t, *rest in v]
             for k, v in track.items()} for track in tracks]


def track_files():
    """data/anims/<clip>.json for every clip with tracks, by clip asset name."""
    out = {}
    for n, w in enumerate(WEAPONS):
        for part in ("fire", "reload", "ready", "hide"):
            out[f"weapons/{w['key']}_{part}"] = seconds(weapon_tracks(n, w, part), w[part])
    for name, tracks in RIG_TRACKS.items():
        out[name] = seconds(tracks, RIG_CLIPS[name][0])
    return out


def manifest_entries():
    entries = {}
    for name, length in {**SOUNDS, **weapon_sounds()}.items():
        entries["sounds/" + name] = {"type": "AudioClip", "length": length}
    tracked = track_files()
    for name, length in weapon_clips().items():
        entries["anims/" + name] = {"type": "AnimationClip", "length": length, "loop": 0}
    for name, (length, loop) in RIG_CLIPS.items():
        entries["anims/" + name] = {"type": "AnimationClip", "length": length,
                                    "loop": 1 if loop else 0}
    for name in tracked:
        entries["anims/" + name]["tracks"] = f"anims/{name}.json"
    entries["sprites/ui/crosshair"] = {"type": "Sprite", "color": [1.0, 1.0, 1.0, 1.0],
                                       "file": "sprites/ui/crosshair.png"}
    entries["sprites/ui/hitmarker"] = {"type": "Sprite", "color": [1.0, 1.0, 1.0, 1.0],
                                       "file": "sprites/ui/hitmarker.png"}
    entries["sprites/fx/muzzle_flash"] = {"type": "Sprite", "color": [1.0, 1.0, 1.0, 1.0],
                                          "file": "sprites/fx/muzzle_flash.png"}
    for n, w in enumerate(WEAPONS):
        # The picture (an imported icon, see tools/assets) is white, tinted by the colour.
        entries[f"sprites/weapons/{w['key']}"] = {"type": "Sprite", "color": rgba(w["color"]),
                                                   "file": f"icons/weapon_{w['key']}.png",
                                                   "name": w["label"], "weapon": n}
    return entries


# --- templates ------------------------------------------------------------------------------

def template(root):
    return {"objects": [root]}


# Rounds an ammunition pickup gives the weapon in hand.
PICKUP_ROUNDS = 30


def pickup(oid, name, color, component):
    """A box on the ground that the walking player takes through its trigger. It lies on the
    layer shots pass through, so its trigger never stops a bullet or reddens the crosshair."""
    return obj(oid, name, layer=IGNORE_RAYCAST_LAYER, components=[
        {"type": "BoxCollider", "fields": {"size": [1, 1.2, 1], "center": [0, 0.6, 0],
                                           "isTrigger": True}},
        {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.35, 0.25, 0.25],
                                             "center": [0, 0.15, 0], "color": color}},
        {"type": "AudioSource", "fields": {"clip": asset(VARIANT_SOUNDS["pickup"]),
                                           "playOnAwake": False}},
        component])


def templates():
    out = {
        "tracer": template(obj("tracer", "Tracer", components=[
            {"type": "LineRenderer", "fields": {
                "positions": [[0, 0, 0], [0, 0, 1]], "startWidth": 0.02, "endWidth": 0.01,
                "startColor": "#fff0a0ff", "endColor": "#fff0a000"}},
            {"type": "AutoDestroy", "fields": {"lifetime": 0.05}}])),
        "shell": template(obj("shell", "Shell", components=[
            {"type": "BoxCollider", "fields": {"size": [0.01, 0.01, 0.03]}},
            # The weapon's ejection push is a one-step force sized for a body of about a
            # kilogram: a lighter case would leave at a hundred metres per second.
            {"type": "Rigidbody", "fields": {"mass": 1}},
            {"type": "MeshRenderer", "fields": {"shape": "Cylinder",
                                                 "size": [0.01, 0.03, 0.01]}},
            {"type": "AudioSource", "fields": {"playOnAwake": False, "volume": 0.4}},
            # A landed case lies on the layer that shots ignore.
            {"type": "shell", "fields": {
                "waitTime": 3, "myAudioSource": ref("shell", "AudioSource"),
                "shellsounds": [asset(VARIANT_SOUNDS["case"])], "desiredmask": 1 << 2}}])),
        "grenade": template(obj("grenade", "Grenade", components=[
            {"type": "SphereCollider", "fields": {"radius": 0.06}},
            {"type": "Rigidbody", "fields": {"mass": 0.4, "drag": 0.1}},
            {"type": "MeshRenderer", "fields": {"shape": "Sphere", "size": [0.12, 0.12, 0.12],
                                                 "color": "#3d4a2aff"}},
            {"type": "grenade", "fields": {"explosion": asset("templates/player/explosion"),
                                           "waitTime": 2}}])),
        # Driven by its own push against a strong drag: a steady flight of some 30 m/s that
        # a fixed step cannot carry through a man.
        "rocket": template(obj("rocket", "Rocket", components=[
            {"type": "SphereCollider", "fields": {"radius": 0.12}},
            {"type": "Rigidbody", "fields": {"mass": 1, "drag": 3, "useGravity": False}},
            {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.07, 0.07, 0.3],
                                                 "color": "#6b8e23ff"}},
            {"type": "rocket", "fields": {"speed": 100, "waitTime": 5,
                                          "explosion": asset("templates/player/explosion")}}])),
        "explosion": template(obj("explosion", "Explosion", components=[
            {"type": "AudioSource", "fields": {"clip": asset(EXPLOSION_SOUNDS[0]),
                                               "playOnAwake": True}},
            {"type": "ParticleSystem", "fields": {
                "duration": 0.4, "loop": False, "playOnAwake": True, "emissionRate": 120,
                "startLifetime": 0.8, "startSpeed": 6, "startSize": 0.9,
                "startColor": "#ff9a30ff", "fadeOut": True, "maxParticles": 60}},
            {"type": "explosionForce", "fields": {
                "radius": 5, "power": 200, "waitTime": 5, "damage": 150,
                "explodeSounds": [asset(a) for a in EXPLOSION_SOUNDS]}}])),
        "ammo_pickup": template(pickup("ammoPickup", "AmmoPickup", "#c8a040ff",
                                       {"type": "AmmoPickup", "fields": {
                                           "audio": ref("ammoPickup", "AudioSource"),
                                           "rounds": PICKUP_ROUNDS}})),
        "grenade_pickup": template(pickup("grenadePickup", "GrenadePickup", "#3d4a2aff",
                                          {"type": "grenadepickup", "fields": {
                                              "audio": ref("grenadePickup", "AudioSource")}})),
        # The player's object goes at death, and the only camera with it: the body carries
        # the view on, from eye height (less the body's lift) down to the ground.
        "deadbody": template(obj("deadbody", "DeadPlayer", layer=PLAYER_LAYER, components=[
            dead_player_look()],
            children=[obj("deadbodyView", "DeadPlayerView", tag="MainCamera",
                          position=[0, 1.6, 0], components=[
                              {"type": "Camera", "fields": dict(VIEW)},
                              {"type": "AudioListener"},
                              {"type": "DeadBodyView", "fields": {
                                  "groundHeight": 0.3, "fallTime": 1.0, "roll": 70}}])])),
    }
    for field, color in IMPACTS.items():
        name = field[len("impact"):]
        out["impact_" + name] = template(obj("impact", "Impact_" + name, components=[
            {"type": "ParticleSystem", "fields": {
                "duration": 0.2, "loop": False, "playOnAwake": True, "emissionRate": 60,
                "startLifetime": 0.3, "startSpeed": 2, "startSize": 0.05,
                "startColor": color, "maxParticles": 12}},
            {"type": "AutoDestroy", "fields": {"lifetime": 2}}]))
    return out


def write_data():
    folder = os.path.join("data", "templates", "player")
    os.makedirs(folder, exist_ok=True)
    for name, doc in templates().items():
        write(os.path.join(folder, name + ".json"), doc)
    for name, tracks in track_files().items():
        path = os.path.join("data", "anims", name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write(path, {"tracks": tracks})
    add_to_manifest(manifest_entries(), replace=True)


# --- the rig --------------------------------------------------------------------------------

def rig_animator():
    def cond(param, mode, threshold=0):
        return {"parameter": param, "mode": mode, "threshold": threshold}
    return {"type": "Animator", "fields": {"controller": {
        "parameters": [{"name": "speed", "type": "Float"}, {"name": "grounded", "type": "Bool",
                                                             "default": 1},
                       {"name": "jump", "type": "Bool"}],
        "states": [{"name": "idle", "clip": asset("anims/player/rig_idle")},
                   {"name": "walk", "clip": asset("anims/player/rig_walk")},
                   {"name": "air", "clip": asset("anims/player/rig_air")}],
        "defaultState": "idle",
        "transitions": [
            {"from": "idle", "to": "walk", "duration": 0.2, "conditions": [cond("speed", "Greater", 0.5)]},
            {"from": "walk", "to": "idle", "duration": 0.2, "conditions": [cond("speed", "Less", 0.5)]},
            {"from": "air", "to": "idle", "duration": 0.1, "conditions": [cond("grounded", "If")]},
        ],
        "anyState": [{"to": "air", "duration": 0.1, "conditions": [cond("grounded", "IfNot")]}],
    }}}


# Recorded single steps by the surface tag of the ground (the city tags its sidewalks,
# lawns and plates); streets are untagged asphalt. Elsewhere the walk loop plays.
FOOTSTEP_SURFACES = {
    "Untagged": ["sounds/player/walk", "sounds/player/run"],
    "concrete": ["sounds/footsteps/stone"],
    "grass": ["sounds/footsteps/grass"],
    "metal": ["sounds/footsteps/metal"],
    "Wood": ["sounds/footsteps/wood"],
}


def footsteps():
    return {"controller": ref("player", "CharacterController"), "source": ref("playerFeet"),
            "loop": ref("playerSteps"), "mask": SHOT_MASK, "stride": 1.6, "runStride": 2.4,
            "runSpeed": 6, "volume": 0.8,
            "surfaces": [{"tag": t, "steps": [asset(c) for c in clips]}
                         for t, clips in FOOTSTEP_SURFACES.items()]}


def head_animator():
    """The head rig: idle, a walking bob, the air and the landing dip, on the same
    parameters the player body sets on the weapon rig."""
    def cond(param, mode, threshold=0):
        return {"parameter": param, "mode": mode, "threshold": threshold}
    walking, still = cond("speed", "Greater", 0.5), cond("speed", "Less", 0.5)
    return {"type": "Animator", "fields": {"controller": {
        "parameters": [{"name": "speed", "type": "Float"}, {"name": "grounded", "type": "Bool",
                                                             "default": 1},
                       {"name": "jump", "type": "Bool"}],
        "states": [{"name": n, "clip": asset(f"anims/player/head_{n}")}
                   for n in ("idle", "walk", "air", "land")],
        "defaultState": "idle",
        "transitions": [
            {"from": "idle", "to": "walk", "duration": 0.2, "conditions": [walking]},
            {"from": "walk", "to": "idle", "duration": 0.3, "conditions": [still]},
            {"from": "air", "to": "land", "duration": 0.05, "conditions": [cond("grounded", "If")]},
            {"from": "land", "to": "walk", "duration": 0.1, "hasExitTime": True, "exitTime": 1,
             "conditions": [walking]},
            {"from": "land", "to": "idle", "duration": 0.1, "hasExitTime": True, "exitTime": 1},
        ],
        "anyState": [{"to": "air", "duration": 0.1, "conditions": [cond("grounded", "IfNot")]}],
    }}}


def source(oid, name, loop=False):
    return obj(oid, name, components=[{"type": "AudioSource", "fields": {
        "loop": loop, "playOnAwake": False}}])


HIP = [0.22, -0.2, 0.9]

# The dead body's view: the player's field of view, without the body's own mesh in sight.
VIEW = {"fieldOfView": 65, "nearClipPlane": 0.1,
        "cullingMask": ~((1 << WEAPON_LAYER) | (1 << PLAYER_LAYER))}

# Degrees of look per unit of "Mouse X"/"Mouse Y" (the device layer turns pixels into units,
# data/settings/app.json). Aimed is half of free look: fine enough to line up a head, still
# quick enough to follow a runner with a mouse.
LOOK = {"normalSens": 6, "aimSens": 3}


# The model each weapon shows in the weapon camera (data/models/weapons/, see its README);
# a weapon without one keeps a plain box.
GUN_MODELS = {"pistol": "pistol", "pistol2": "pistol", "pistols": "pistol",
              "rifle": "assault_rifle", "machinegun": "machine_gun", "shotgun": "shotgun",
              "launcher": "rocket_launcher", "minigun": "minigun"}
MODELS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "data", "models")


def md2_bounds(path):
    """The lowest and highest corner of an md2 model's first frame, in the file's axes."""
    with open(path, "rb") as f:
        data = f.read()
    frame_size, vertices, frames_at = (struct.unpack_from("<i", data, o)[0] for o in (16, 24, 56))
    scale = struct.unpack_from("<3f", data, frames_at)
    move = struct.unpack_from("<3f", data, frames_at + 12)
    pts = [[data[frames_at + 40 + 4 * i + k] * scale[k] + move[k] for k in range(3)]
           for i in range(vertices)]
    return [min(p[k] for p in pts) for k in range(3)], [max(p[k] for p in pts) for k in range(3)]


def gun_model(wid, w, length):
    """The gun's model, as long as the weapon and centred on it (the muzzle sits past its
    front). The file's x (forward), y (left) and z (up) are the game's z, -x and y."""
    name = GUN_MODELS.get(w["key"])
    if not name:
        return [obj(wid + "Model", wid + "Model", layer=WEAPON_LAYER, components=[
            {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.06, 0.09, length],
                                                 "color": w["color"]}}])]
    lo, hi = md2_bounds(os.path.join(MODELS, "weapons", name + ".md2"))
    scale = length / (hi[0] - lo[0])
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    offset = [round(centre[1] * scale, 4), round(-centre[2] * scale, 4), round(-centre[0] * scale, 4)]
    # The heavy pistol is told apart from the light one by its colour.
    tint = {"overrideColor": True, "color": w["color"]} if w["key"] == "pistol2" else {}
    return [obj(wid + "Model", wid + "Model", layer=WEAPON_LAYER, components=[
        {"type": "ModelRenderer", "fields": dict({
            "model": f"models/weapons/{name}.md2", "skin": f"models/weapons/{name}.jpg",
            "scale": round(scale, 5), "offset": offset}, **tint)}])]


def box(oid, size, color, position, active=True, rotation=None):
    extra = {"rotation": rotation} if rotation else {}
    return obj(oid, oid, layer=WEAPON_LAYER, active=active, position=position, components=[
        {"type": "MeshRenderer", "fields": {"shape": "Box", "size": size, "color": color}}],
        **extra)


# The bullets the muzzles emit with every shot, besides the hit-scan: particles that hit
# what physics holds, and hurt the patrol guards they hit (the hit-scan's damage goes to
# health components, which guards have none of). Fast enough to cross a street in a few
# frames; a wall stops them.
BULLET_SPEED = 150
BULLET_LIFETIME = 0.7


def bullet_emitter(damage):
    return [{"type": "ParticleSystem", "fields": {
                "loop": False, "playOnAwake": False, "emissionRate": 0,
                "startLifetime": BULLET_LIFETIME, "startSpeed": BULLET_SPEED,
                "startSize": 0.04, "shapeAngle": 0.5, "startColor": "#ffe0a0ff",
                "maxParticles": 32,
                "collision": {"enabled": True, "sendCollisionMessages": True}}},
            {"type": "OnParticleBulletCollision", "fields": {"damage": damage}}]


def muzzle_parts(mid, sid, position, shot_sound=None, bullet_damage=0):
    """A muzzle flash (with the shot sound for the firearms that play none of their own)
    and its smoke emitter, which also fires the bullets when `bullet_damage` is given."""
    # A bright burst added to the picture behind it, facing the view.
    flash = [{"type": "FlashSprite", "fields": {"sprite": asset("sprites/fx/muzzle_flash"),
                                                  "size": 0.15, "color": [1, 0.9, 0.7, 1]}}]
    if shot_sound:
        flash.append({"type": "AudioSource", "fields": {"clip": asset(shot_sound),
                                                        "playOnAwake": True}})
    x, y, z = position
    return [obj(mid, mid, layer=WEAPON_LAYER, active=False, position=[x, y, z], components=flash),
            obj(sid, sid, position=[x, y, z + 0.02], components=[
                {"type": "ParticleSystem", "fields": {
                    "loop": False, "playOnAwake": False, "emissionRate": 0,
                    "startLifetime": 0.6, "startSpeed": 0.3, "startSize": 0.08,
                    "startColor": "#c0c0c080", "fadeOut": True, "maxParticles": 8}},
                *(bullet_emitter(bullet_damage) if bullet_damage else [])])]


def weapon_sound(w, part):
    return f"sounds/weapons/{w.get('sound', w['key'])}_{part}"


def weapon(n, w):
    k = w["key"]
    kind = w["kind"]
    wid = f"weapon{n}"
    length = w["length"]
    front = length / 2 + 0.02  # the muzzle, just past the barrel's end
    shooter = {
        # Inside the weapon camera's narrow view (32 degrees at the hip, 20 aimed): the gun
        # shows at the lower right, and aimed its top sits under the crosshair.
        "normalposition": HIP, "aimposition": [0, -0.12, 0.8],
        "retractPos": [0.22, -0.9, 0.6], "runposition": [0.18, -0.3, 0.8],
        "speed": 1, "projectilecount": w["count"], "inaccuracy": w["spreadNormal"],
        "spreadNormal": w["spreadNormal"], "spreadAim": w["spreadAim"],
        "force": w["force"], "damage": w["damage"], "range": w["range"],
        "fireAnim": asset(f"anims/weapons/{k}_fire"), "fireAnimSpeed": 1.1,
        "reloadAnim": asset(f"anims/weapons/{k}_reload"),
        "readyAnim": asset(f"anims/weapons/{k}_ready"),
        "hideAnim": asset(f"anims/weapons/{k}_hide"),
        "myAudioSource": ref(wid + "Audio"), "fireAudioSource": ref(wid + "FireAudio"),
        "emptySound": asset("sounds/weapons/empty"),
        "readySound": asset(weapon_sound(w, "ready")),
        "reloadSound": asset(weapon_sound(w, "reload")),
        "shell": asset("templates/player/shell"), "shellPos": ref(wid + "ShellPos"),
        "shellejectdelay": w["shell"], "ammo": w["ammo"], "currentammo": w["clip"],
        "muzzle": ref(wid + "Muzzle"), "muzzlesmoke": ref(wid + "Smoke"),
        "clipShell": ref(wid + "Mag"), "weaponcamera": ref("weaponCamera"),
        "recoilCamera": ref("playerCamera"), "rayfirer": ref(wid + "Ray"),
        "player": ref("player"),
        "grenadethrower": ref("grenadeThrower"), "meleeweapon": ref("meleeWeapon"),
    }
    clips = [f"anims/weapons/{k}_{p}" for p in ("fire", "reload", "ready", "hide")]
    body = []  # the gun's looks are its model, a child (gun_model)
    parts = [source(wid + "Audio", wid + "Audio"), source(wid + "FireAudio", wid + "FireAudio"),
             obj(wid + "ShellPos", wid + "ShellPos", position=[0.03, 0.04, 0.02]),
             *gun_model(wid, w, length)]
    fire_sound = asset(weapon_sound(w, "shot"))
    # One bullet a shot carries the whole load (a shotgun's pellets together).
    bullet = w["damage"] * w["count"]
    if kind == "genericShooter":
        parts += muzzle_parts(wid + "Muzzle", wid + "Smoke", [0, 0.02, front],
                              weapon_sound(w, "shot"), bullet)
        # Where a spent magazine leaves the gun; the model draws the one in it.
        parts.append(obj(wid + "Mag", wid + "Magazine", layer=WEAPON_LAYER,
                         position=[0, -0.08, 0.02]))
    else:
        shooter["fireSound"] = fire_sound
        del shooter["clipShell"]
    if kind == "akimboShooter":
        # A second pistol in the left hand; the first is the weapon's own box.
        for gun, x in ((1, 0), (2, -0.44)):
            g = f"{wid}Gun{gun}"
            parts += muzzle_parts(g + "Muzzle", g + "Smoke", [x, 0.02, front],
                                  bullet_damage=bullet)
            parts += [source(g + "FireAudio", g + "FireAudio"),
                      obj(g + "ShellPos", g + "ShellPos", position=[x + 0.03, 0.04, 0.02])]
            shooter.update({f"fireAudioSource{gun}": ref(g + "FireAudio"),
                            f"fireAnim{gun}": asset(f"anims/weapons/{k}_fire{gun}"),
                            f"shellPos{gun}": ref(g + "ShellPos"), f"muzzle{gun}": ref(g + "Muzzle"),
                            f"muzzlesmoke{gun}": ref(g + "Smoke")})
            clips.append(f"anims/weapons/{k}_fire{gun}")
        parts.append(obj(wid + "LeftGun", wid + "LeftGun", layer=WEAPON_LAYER,
                         position=[-0.44, 0, 0], children=gun_model(wid + "Left", w, length)))
        for field in ("fireAnim", "fireAudioSource", "shellPos", "muzzle", "muzzlesmoke"):
            del shooter[field]
    elif kind == "machinegun":
        parts += muzzle_parts(wid + "Muzzle", wid + "Smoke", [0, 0.02, front], bullet_damage=bullet)
        # The belt hangs from the left side, round 1 at the gun.
        for r in range(1, 9):
            parts.append(box(f"{wid}Round{r}", [0.02, 0.02, 0.05], "#c8a040ff",
                             [-0.045 - 0.012 * r, -0.03 - 0.022 * r, 0.05]))
            shooter[f"bullet{r}"] = ref(f"{wid}Round{r}")
        shooter["reload2Anim"] = asset(f"anims/weapons/{k}_reload2")
        shooter["reload2Sound"] = asset(VARIANT_SOUNDS["belt_short"])
        clips.append(f"anims/weapons/{k}_reload2")
    elif kind == "shotgun":
        parts += muzzle_parts(wid + "Muzzle", wid + "Smoke", [0, 0.02, front], bullet_damage=bullet)
        parts.append(box(wid + "HandShell", [0.02, 0.02, 0.06], "#b02020ff", [0.04, -0.06, 0],
                         active=False))
        extra = ["pump", "toreload", "reloadonce", "reloadlast"]
        shooter.update({"handshell": ref(wid + "HandShell"),
                        "pumpSound": asset(VARIANT_SOUNDS["pump"]),
                        "reloadonceSound": asset(VARIANT_SOUNDS["shell_once"]),
                        "reloadlastSound": asset(VARIANT_SOUNDS["shell_last"])})
        for part in extra:
            shooter[part + "Anim"] = asset(f"anims/weapons/{k}_{part}")
            clips.append(f"anims/weapons/{k}_{part}")
        del shooter["reloadAnim"], shooter["reloadSound"]
        clips.remove(f"anims/weapons/{k}_reload")
    elif kind == "RPG":
        parts += muzzle_parts(wid + "Muzzle", wid + "Smoke", [0, 0.02, front])
        parts += [obj(wid + "Rocket", wid + "Rocket", layer=WEAPON_LAYER,
                      position=[0, 0, front - 0.02], components=[{"type": "MeshRenderer",
                          "fields": {"shape": "Box", "size": [0.07, 0.07, 0.14],
                                     "color": "#6b8e23ff"}}]),
                  # Clear of the player's body, where the rocket leaves the tube.
                  obj(wid + "Mouth", wid + "Mouth", position=[0, 0, front + 0.15])]
        shooter.update({"rocket": ref(wid + "Rocket"),
                        "projectile": asset("templates/player/rocket"),
                        "projectilePos": ref(wid + "Mouth")})
        for field in ("rayfirer", "projectilecount", "inaccuracy", "spreadNormal", "spreadAim",
                      "damage", "range", "force", "shell", "shellPos", "shellejectdelay"):
            del shooter[field]
    elif kind == "minigun":
        parts += muzzle_parts(wid + "Muzzle", wid + "Smoke", [0, 0.02, front], bullet_damage=bullet)
        parts += [source(wid + "Servo", wid + "Servo", loop=True),
                  obj(wid + "Barrels", wid + "Barrels", layer=WEAPON_LAYER,
                      position=[0, 0.01, front / 2], children=[
                          box(f"{wid}Barrel{b}", [0.018, 0.018, length / 2], "#2a2a2aff",
                              [0.025 * x, 0.025 * y, 0])
                          for b, (x, y) in enumerate(((1, 0), (0, 1), (-1, 0), (0, -1)))])]
        shooter.update({"servoAudioSource": ref(wid + "Servo"),
                        "servosound": asset(VARIANT_SOUNDS["servo"]),
                        "barrels": ref(wid + "Barrels"), "barrelrotatedirection": [0, 0, 1]})
    if kind != "RPG":
        hitscan = {"force": w["force"], "damage": w["damage"], "range": w["range"],
                   "mask": SHOT_MASK, "projectilecount": w["count"],
                   "inaccuracy": w["spreadNormal"],
                   "lineprefab": asset("templates/player/tracer"), "crossHire": ref("crosshair"),
                   "hitMarker": ref("hitMarker", "HitMarker")}
        for field in IMPACTS:
            hitscan[field] = asset("templates/player/impact_" + field[len("impact"):])
        # At the camera when the gun is at the hip.
        parts.append(obj(wid + "Ray", wid + "Ray", position=[-c for c in HIP],
                         components=[{"type": "raycastfire", "fields": hitscan}]))
    return obj(wid, w["label"], layer=WEAPON_LAYER, active=False, position=shooter["normalposition"],
               components=[
                   {"type": "Animation", "fields": {"playAutomatically": False,
                                                    "clips": [asset(c) for c in clips]}},
                   *body, {"type": kind, "fields": shooter}],
               children=parts)


def grenade_thrower():
    """Where grenades leave the hand: a little below and ahead of the eye."""
    return obj("grenadeThrower", "GrenadeThrower", active=False, position=[0.1, -0.15, 0.6],
               rotation=[-10, 0, 0], components=[
                   {"type": "Animation", "fields": {"playAutomatically": False,
                                                    "clip": asset("anims/weapons/throwAnim"),
                                                    "clips": [asset("anims/weapons/throwAnim")]}},
                   {"type": "AudioSource", "fields": {"playOnAwake": False}},
                   {"type": "throwgrenade", "fields": {
                       "throwforce": 200, "ejectdelay": THROW_CLIP / 2,
                       "projectile": asset("templates/player/grenade"),
                       "throwSound": asset(VARIANT_SOUNDS["throw"]),
                       "myAudioSource": ref("grenadeThrower", "AudioSource"),
                       "player": ref("player")}}])


def melee_weapon():
    """The strike: a hit-scan at the eye that answers "melee" with a blow straight ahead."""
    strike = {"mask": SHOT_MASK, "impactblood": asset("templates/player/impact_blood"),
              "impactmelee": asset("templates/player/impact_melee")}
    return obj("meleeWeapon", "MeleeWeapon", active=False, components=[
        {"type": "Animation", "fields": {"playAutomatically": False,
                                         "clip": asset("anims/weapons/melee"),
                                         "clips": [asset("anims/weapons/melee")]}},
        {"type": "raycastfire", "fields": strike}])


def player_look(idle):
    """The player's body: the civilian build in his own clothes, showing clip `idle`."""
    people = "models/people/"
    return {"type": "ModelRenderer", "fields": {
        "model": people + "civilian_man.md2", "skin": people + "civilian_man_b.jpg",
        "scale": 0.037, "offset": [0, 1.07, 0], "idleClip": idle,
        "attachments": [{"tag": "tag_head", "model": people + "civilian_man_head.md2",
                         "skin": people + "civilian_man_head.jpg"}]}}


def dead_player_look():
    """The body left where the player fell: his own model in its lying pose."""
    return player_look("dead1")


def player_model():
    """The player's body as other cameras see him."""
    return obj("playerModel", "PlayerModel", layer=PLAYER_LAYER, components=[player_look("stand0")])


# Seconds after a revive in which no hit hurts: time to get out of the fire that killed him.
REVIVE_GRACE = 4.0


def player():
    fields = {
        "mycamera": ref("playerCamera"), "recoilCamera": ref("playerCamera"),
        "deathSound": asset("sounds/player/death"),
        "hurtsounds": [asset("sounds/player/hurt1"), asset("sounds/player/hurt2"),
                       asset("sounds/player/hurt3")],
        "myAudioSource": ref("playerSteps"), "myAudioSource2": ref("playerVoice"),
        "walkloop": asset("sounds/player/walk"), "runloop": asset("sounds/player/run"),
        "crouchloop": asset("sounds/player/crouch"), "climbloop": asset("sounds/player/climb"),
        "jumpclip": asset("sounds/player/jump"), "landclip": asset("sounds/player/land"),
        "falldamage": 10,
        "Deadplayer": [asset("templates/player/deadbody")] * CHARACTERS,
        "weaponroot": ref("weaponRoot"), "head": ref("playerHead"),
        "mask": SHOT_MASK, "healthSlider": ref("healthBar"),
        "reviveGrace": REVIVE_GRACE, "graceCue": ref("healthGuard"),
    }
    selector = {
        "Weapons": [ref(f"weapon{n}") for n in range(len(WEAPONS))],
        "grenade": GRENADES,
        "switchsound": asset("sounds/weapons/switch"), "ammotext": ref("ammoText"),
        "AIM": ref("crosshair"), "myaudio": ref("weaponSwitchAudio"),
        "weaponImage": ref("weaponImage"),
        "weaponSprites": [asset(f"sprites/weapons/{w['key']}") for w in WEAPONS],
        # The settings store keeps each weapon's rounds under "<name>Bullets".
        "ammoKeys": [AMMO_KEYS.get(w["key"], "") for w in WEAPONS],
    }
    camera = obj("playerCamera", "PlayerCamera", tag="MainCamera", position=[0, 1.75, 0],
                 components=[
                     # The player's own body is for other cameras (vehicles, cutscenes).
                     {"type": "Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.1,
                                                   "cullingMask": ~((1 << WEAPON_LAYER) |
                                                                    (1 << PLAYER_LAYER))}},
                     {"type": "camerarotate", "fields": dict(LOOK)},
                     {"type": "AudioListener"}],
                 children=[
                     obj("weaponCamera", "WeaponCamera", components=[
                         {"type": "Camera", "fields": {"fieldOfView": 32, "depth": 1,
                                                       "nearClipPlane": 0.01,
                                                       "clearColor": False,
                                                       "cullingMask": 1 << WEAPON_LAYER}}]),
                     obj("weaponRoot", "WeaponRoot", components=[
                         rig_animator(),
                         # The guns lag a little behind the turns of the view.
                         {"type": "gunsway", "fields": {"root": ref("playerCamera"),
                                                        "speed": 3}}],
                         children=[weapon(n, w) for n, w in enumerate(WEAPONS)]),
                     grenade_thrower(),
                     melee_weapon(),
                 ])
    return obj("player", "playerController", tag="Player", layer=PLAYER_LAYER,
               position=[0, 0, 0],
               components=[
                   {"type": "CharacterController", "fields": {
                       "center": [0, 1, 0], "height": 2, "radius": 0.4, "stepOffset": 0.4}},
                   # Kinematic: the controller moves the player; vehicles take the body over.
                   {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                   {"type": "playercontroller", "fields": fields},
                   {"type": "playerrotate", "fields": dict(LOOK)},
                   {"type": "weaponselector", "fields": selector},
                   {"type": "pushbodies", "fields": {"pushPower": 2}},
                   {"type": "FootstepSounds", "fields": footsteps()},
                   {"type": "Respawner"},
               ],
               children=[
                   # The view rides on the head rig, at the body's origin so the camera keeps
                   # its own height above the feet; the rig's clips move it from there.
                   obj("playerHead", "PlayerHead", position=[0, 0, 0],
                       components=[head_animator()], children=[camera]),
                   player_model(),
                   source("playerSteps", "PlayerSteps", loop=True),
                   source("playerVoice", "PlayerVoice"),
                   source("playerFeet", "PlayerFeet"),
                   source("weaponSwitchAudio", "WeaponSwitchAudio"),
               ])


def hud():
    hud_root = canvas("playerHud", 1, [
        text("ammoText", "", pos=(-120, 60), size=(200, 40), font=28, anchor=(1, 0), bold=True,
             align="MiddleRight"),
        image("weaponImage", "#ffffffff", pos=(-120, 120), size=(160, 60), anchor=(1, 0),
              extra_fields={"preserveAspect": True}),
        # The aim assists' rest for the crosshair: a little above the centre.
        obj("crosshair", "Crosshair", active=False, components=[
            rect((0.5, 0.5), pos=CROSSHAIR_REST, size=(32, 32)),
            # The hit-scan tints it: green, red over a target.
            {"type": "Image", "fields": {"color": "#00ff00ff",
                                         "sprite": asset("sprites/ui/crosshair")}}]),
        # Each hit marks the crosshair for a moment: white ticks, red for the head. It stays
        # at the crosshair's rest (where the shots go without the aim assists).
        obj("hitMarker", "HitMarker", components=[
            rect((0.5, 0.5), pos=CROSSHAIR_REST, size=(44, 44)),
            {"type": "HitMarker", "fields": {
                "mark": ref("hitMark", "Image"), "duration": HIT_MARK_TIME,
                "color": [1, 1, 1, 0.95], "headColor": [1, 0.25, 0.2, 1]}}], children=[
            obj("hitMark", "HitMark", active=False, components=[
                rect((0, 0), anchor_max=(1, 1), size=(0, 0)),
                {"type": "Image", "fields": {"color": "#ffffffff", "raycastTarget": False,
                                             "sprite": asset("sprites/ui/hitmarker")}}])]),
    ])
    hud_root["children"] += [
        text("grenadeText", "", pos=(-120, 175), size=(200, 36), font=22, anchor=(1, 0),
             bold=True, align="MiddleRight"),
        assist_button("btnAutoAim", "autoAimText", (120, 130),
                      "playerHud", "AutoHeadAimScript", "AutoAim"),
        assist_button("btnHeadShot", "headShotText", (120, 70),
                      "playerHud", "AutoAimScript", "AutoHeadshoot"),
        # Shown by a level whose stand parked the player's car: brings it to his side.
        call_button("btnCallCar", "Call car", (120, 190), "CarSpawn"),
    ]
    hud_root["components"] += [
        {"type": "ReloadGun", "fields": {"guns": [
            ref(f"weapon{n}", w["kind"]) for n, w in enumerate(WEAPONS) if w["kind"] != "RPG"]}},
        {"type": "AutoAimScript", "fields": {"Crosshire": ref("crosshair", "UIRect")}},
        {"type": "AutoHeadAimScript", "fields": {"Crosshire": ref("crosshair", "UIRect")}},
        {"type": "ArsenalHud", "fields": {
            "inventory": ref("player", "weaponselector"), "grenadeText": ref("grenadeText", "Text"),
            "autoAimText": ref("autoAimText", "Text"), "headShotText": ref("headShotText", "Text"),
            "autoAimButton": ref("btnAutoAim", "Image"),
            "headShotButton": ref("btnHeadShot", "Image")}},
    ]
    return hud_root


CROSSHAIR_REST = (0, 10)
HIT_MARK_TIME = 0.15  # seconds a hit shows


def call_button(oid, label, pos, method):
    return obj(oid, oid, active=False, components=[
        rect((0, 0), pos=pos, size=(180, 48)),
        {"type": "Image", "fields": {"color": "#3b6b4acc"}},
        {"type": "Button", "fields": {"onClick": [
            {"target": ref("player"), "component": "CarAndBikeSpawn", "method": method}]}}],
        children=[text(oid + "Text", label, size=(180, 48), font=18, bold=True)])


def assist_button(oid, label_id, pos, target, component, method):
    """An aim assist's toggle with its charge count as the label."""
    return obj(oid, oid, components=[
        rect((0, 0), pos=pos, size=(180, 48)),
        {"type": "Image", "fields": {"color": "#3b4a6bcc"}},
        {"type": "Button", "fields": {"onClick": [
            {"target": ref(target), "component": component, "method": method}]}}],
        children=[text(label_id, "", size=(180, 48), font=18, bold=True)])


# Pickups along the way of a level (level -> (template, position)), for the long fights.
LEVEL_PICKUPS = {
    5: [("ammo_pickup", (-84, 0, 150)), ("grenade_pickup", (-74, 0, 146)),
        ("ammo_pickup", (-20, 0, 151))],
    10: [("ammo_pickup", (148, 0, -12)), ("grenade_pickup", (149, 0, -24)),
         ("grenade_pickup", (156, 0, -35)), ("ammo_pickup", (158, 0, -39))],
}
# Levels whose HUD offers the minigun.
MINIGUN_LEVELS = (9, 10)


def minigun_button(n):
    """The minigun's weapon button (it has no store record), on a canvas of the level."""
    take = {"target": ref("/player"), "component": "weaponselector", "method": "NextWeapons",
            "argKind": "Int", "intArg": MINIGUN}
    return canvas(f"minigunHud{n}", 2, [
        obj(f"btnMinigun{n}", "BtnMinigun", components=[
            rect((1, 0), pos=(-330, 60), size=(160, 48)),
            {"type": "Image", "fields": {"color": "#5a5a6ae0"}},
            {"type": "Button", "fields": {"onClick": [take]}}],
            children=[text(f"btnMinigun{n}Label", "Minigun", size=(160, 48), font=20, bold=True)]),
    ])


def level_children(n):
    out = [{"id": f"l{n}{name}{i}", "name": name, "template": "templates/player/" + name,
            "position": list(at)}
           for i, (name, at) in enumerate(LEVEL_PICKUPS.get(n, []))]
    if n in MINIGUN_LEVELS:
        out.append(minigun_button(n))
    return out


def controller_fields():
    # The level controller hands bought weapons to the player's inventory.
    return {"wS": ref("player", "weaponselector")}


def roots():
    # The templates and assets the rig names are written together with the scene.
    write_data()
    return [hud()]


if __name__ == "__main__":
    write_data()
