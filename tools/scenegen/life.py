"""Street life and guards: the civilians on the sidewalks of every level, the patrol guards
of level 6, and the templates they are made from (data/templates/life/).

Civilians walk the sidewalk ring of their block from corner to corner on the navigation
mesh: each corner holds a "CivilainPoint" trigger that sends a civilian who reaches it on
to another corner. They live in data/levels/streetlife.json, instanced by the gameplay
scene, so they walk in every level.
"""

import copy
import json
import os

import city
from ui import add_to_manifest, obj, ref, write

TEMPLATES = os.path.join(city.REPO, "data", "templates")
STREETLIFE_FILE = "levels/streetlife"

# Walking civilians per block, by district (the docks and the park stay quiet). The stress
# table of `make bench` measures what a street full of them costs.
PER_BLOCK = {"Old Town": 3, "Financial": 3, "Midtown": 2, "Warehouses": 1}
# Distance of the walking line from the block's centre: inside the block edge (30) and
# clear of the building line (26) and the corner lamps.
WALK_LINE = 27.6
WALK_SPEED = 1.0
CIVILIAN_RADIUS = 0.35

# Patrol guards: distances in metres, speeds in metres per second.
GUARD_CHASE = 16
GUARD_LOSE = 32
GUARD_RANGE = 9
GUARD_MELEE_RANGE = 1.6
GUARD_CHASE_SPEED = 4.5
GUARD_FIRE_RATE = 6


def load(name):
    with open(os.path.join(TEMPLATES, name + ".json")) as f:
        return copy.deepcopy(json.load(f))


def save(name, root):
    path = os.path.join(TEMPLATES, "life", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write(path, {"objects": [root]})
    return "templates/life/" + name


def walker_template():
    """The civilian of the enemy templates, walking on a navigation agent."""
    root = load("enemies/civilian")["objects"][0]
    root["name"] = "Civilian"
    root["components"] += [
        # Kinematic, so the corner triggers hear him walk in.
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "NavMeshAgent", "fields": {
            "speed": WALK_SPEED, "acceleration": 4, "angularSpeed": 360,
            "avoidOthers": True, "radius": CIVILIAN_RADIUS}},
        {"type": "Papolation"},
    ]
    return save("civilian_walker", root)


# Simple pedestrians walk straight on and turn right at whatever they meet: on the ring
# road, inside the guard rail that bounds the city (230 m out), that takes them round the
# city along the rail, all the same way. Each starts in a corner on a line of his own (his
# distance out, both ways), so whatever his first heading no one walks into another on a
# side, where a right turn would send him into the city; no traffic drives the ring road.
PEDESTRIAN_SPEED = 1.3
PEDESTRIAN_LINES = (219, 220, 221, 222, 223, 224, 225, 226)  # two per corner


def pedestrian_template():
    """The civilian of the enemy templates on a character controller, with his feeler."""
    root = load("enemies/civilian")["objects"][0]
    root["name"] = "Pedestrian"
    comps = [c for c in root["components"] if c["type"] != "CapsuleCollider"]
    root["components"] = [
        {"type": "CharacterController", "fields": {
            "center": [0, 0.9, 0], "height": 1.8, "radius": CIVILIAN_RADIUS,
            "stepOffset": 0.3}},
        *comps,
        {"type": "PapulationScript", "fields": {"moveSpeed": PEDESTRIAN_SPEED}},
    ]
    # Waist high, so the rail (1.2 m) stops it; a stride ahead of his front.
    root["children"] = root.get("children", []) + [
        obj("start", "start", position=[0, 1.0, 0.3]),
        obj("end", "end", position=[0, 1.0, 1.3])]
    return save("pedestrian", root)


def ring_pedestrians():
    tpl = pedestrian_template()
    corners = ((1, 1), (1, -1), (-1, -1), (-1, 1))
    out = []
    for k, d in enumerate(PEDESTRIAN_LINES):
        sx, sz = corners[k % 4]
        out.append({"id": f"ped{k}", "name": "Pedestrian", "template": tpl,
                    "position": [sx * d, 0, sz * d]})
    return obj("ringWalkers", "RingWalkers", children=out)


def corner_point(oid, position):
    return obj(oid, "CivilianPoint", tag="CivilainPoint", layer=city.IGNORE_RAYCAST_LAYER,
               position=list(position), components=[{"type": "BoxCollider", "fields": {
                   "size": [2.4, 2, 2.4], "center": [0, 1, 0], "isTrigger": True,
                   "triggerTag": "Civilian"}}])


def block_life(tpl, i, j, count):
    cx, cz = city.block_centre(i), city.block_centre(j)
    y = city.CURB
    w = WALK_LINE
    corners = [(cx - w, y, cz - w), (cx + w, y, cz - w), (cx + w, y, cz + w), (cx - w, y, cz + w)]
    points = [corner_point(f"cp{i}{j}{k}", c) for k, c in enumerate(corners)]
    refs = [ref(p["id"]) for p in points]
    walkers = []
    for k in range(count):
        # Spread along the sides, between two corners.
        side = (k + i + j) % 4
        a, b = corners[side], corners[(side + 1) % 4]
        t = 0.3 + 0.4 * ((k * 37 + i * 11 + j * 5) % 10) / 10
        pos = [round(a[n] + (b[n] - a[n]) * t, 2) for n in range(3)]
        walkers.append({"id": f"civ{i}{j}{k}", "name": "Civilian", "template": tpl,
                        "position": pos,
                        "components": [{"type": "Papolation", "fields": {"TargetPoiints": refs}}]})
    return obj(f"life{i}{j}", f"StreetLife {i}-{j}", children=points + walkers)


def streetlife():
    tpl = walker_template()
    blocks = []
    for i in range(city.GRID):
        for j in range(city.GRID):
            count = PER_BLOCK.get(city.district_of(i, j), 0)
            if count:
                blocks.append(block_life(tpl, i, j, count))
    return obj("streetlife", "StreetLife", children=blocks + [ring_pedestrians()])


def death_sound():
    """The guards' death cry: one source for all of them, found by its marker."""
    return obj("deathSound", "DeathSound", components=[{"type": "AudioSource", "fields": {
        "clip": {"asset": "sounds/enemy/death"}, "playOnAwake": False}}, {"type": "DeathSound"}])


def roots():
    write(os.path.join(city.REPO, "data", STREETLIFE_FILE + ".json"), {"objects": [streetlife()]})
    return [{"id": "streetlife", "name": "StreetLife", "template": STREETLIFE_FILE},
            death_sound(), docks_crates(), damage_indicator()]


# --- Patrol guards ----------------------------------------------------------------------

# Guards and agents wear the soldier build of the gunmen, told apart from them by a tint:
# khaki for the warehouse guards, a dark blue for the squad. Their animators' states are
# the game's; the clip map says which of the model's clips each one shows.
PEOPLE = "models/people/"


def soldier_look(tint, clips, gun=None, death="death1"):
    attachments = [{"tag": "tag_head", "model": PEOPLE + "gunman_head.md2",
                    "skin": PEOPLE + "gunman_head.jpg"}]
    if gun:
        attachments.append({"tag": "tag_rweapon", "model": f"models/weapons/{gun}.md2",
                            "skin": f"models/weapons/{gun}.jpg"})
    clip_map = [{"state": st, "clip": c} for st, c in clips.items()]
    clip_map.append({"state": "Death", "clip": death, "loop": False})
    return {"type": "ModelRenderer", "fields": {
        "model": PEOPLE + "gunman.md2", "skin": PEOPLE + "gunman.jpg", "scale": 0.037,
        "offset": [0, 1.18, 0], "attachments": attachments, "idleClip": "stand1",
        "clipMap": clip_map, "materials": [{"asset": tint}]}}


# The tints are materials, so that the squad's invulnerability can swap its slot.
GUARD_TINT = "materials/guard"
AGENT_TINT = "materials/squad"
add_to_manifest({GUARD_TINT: {"type": "Material", "r": 0.85, "g": 0.78, "b": 0.55, "a": 1.0},
                 AGENT_TINT: {"type": "Material", "r": 0.45, "g": 0.55, "b": 0.8, "a": 1.0}})


def guard_animator():
    states = [("idle", "civilian_idle"), ("walk", "civilian_walk"), ("run", "civilian_run"),
              ("shoot", "civilian_idle"), ("Death", "civilian_die")]
    cond = lambda p, mode="If": {"parameter": p, "mode": mode}  # noqa: E731
    return {"controller": {
        "parameters": [{"name": "Walk", "type": "Bool"}, {"name": "Run", "type": "Bool"},
                       {"name": "Shoot", "type": "Bool"}, {"name": "OnHit", "type": "Trigger"}],
        "states": [{"name": n, "clip": {"asset": "anims/civilian/" + c}} for n, c in states],
        "defaultState": "idle",
        # Between the living states only: "Death" is played directly and stays.
        "transitions": [
            {"from": f, "to": t, "duration": d, "conditions": c}
            for f in ("idle", "walk", "run", "shoot")
            for t, d, c in (
                ("shoot", 0.1, [cond("Shoot")]),
                ("run", 0.2, [cond("Run"), cond("Shoot", "IfNot")]),
                ("walk", 0.2, [cond("Walk"), cond("Run", "IfNot"), cond("Shoot", "IfNot")]))
            if f != t]}}


def guard_template(name, ranged):
    children = [obj("marker", "MinimapIcon", position=[0, 50, 0])]
    if ranged:
        flash = {"type": "ParticleSystem", "fields": {
            "loop": False, "playOnAwake": False, "duration": 0.05, "emissionRate": 200,
            "startLifetime": 0.06, "startSpeed": 1, "startSize": 0.25, "shapeAngle": 10,
            "startColor": "#ffd060ff", "maxParticles": 12}}
        final = copy.deepcopy(flash)
        final["fields"]["startColor"] = "#ff6020ff"
        children.append(obj("gun", "Gun", position=[0.25, 1.35, 0.45], components=[
            {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.06, 0.08, 0.6],
                                                 "color": "#202020ff"}},
            {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1}},
            {"type": "GunScript", "fields": {
                "FireRate": GUARD_FIRE_RATE, "FireSound": {"asset": "sounds/enemy/gunshot"},
                "MuzzleFlash": ref("flash", "ParticleSystem"),
                "finalFlash": ref("finalFlash", "ParticleSystem")}}],
            children=[obj("flash", "MuzzleFlash", position=[0, 0, 0.35], components=[flash]),
                      obj("finalFlash", "FinalFlash", position=[0, 0, 0.35],
                          components=[final])]))
    root = obj("guard", name, tag="PatrolAi", components=[
        # Solid, so the bullets of the player's guns stop on him (and walls before him);
        # kinematic, as his agent moves him and "Hitbox" triggers must hear him.
        {"type": "BoxCollider", "fields": {"size": [0.8, 1.8, 0.8], "center": [0, 0.9, 0]}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        soldier_look(GUARD_TINT, {
            "idle": "stand1", "walk": "walk1", "run": "walk0",
            "shoot": "shoot_rifle" if ranged else "shoot_melee"},
            gun="assault_rifle" if ranged else None),
        {"type": "Animator", "fields": guard_animator()},
        {"type": "NavMeshAgent", "fields": {"speed": 2.5, "angularSpeed": 360,
                                             "acceleration": 10, "avoidOthers": True,
                                             "radius": 0.4}},
        {"type": "Patrol", "fields": {
            "StartChaseDistance": GUARD_CHASE, "LoseDistance": GUARD_LOSE,
            "AttackRange": GUARD_RANGE if ranged else GUARD_MELEE_RANGE,
            "ChaseSpeed": GUARD_CHASE_SPEED, "enemytype": "Range" if ranged else "Melee"}},
        {"type": "MinimapMarker", "fields": {"icon": ref("marker"), "color": [1, 0.5, 0.1, 1]}},
    ], children=children)
    return save(name.lower(), root)


def guard(oid, name, tpl, loop):
    points = [obj(f"{oid}p{k}", "PatrolPoint", position=list(p)) for k, p in enumerate(loop)]
    o = {"id": oid, "name": name, "template": tpl, "position": list(loop[0]),
         "components": [{"type": "Patrol", "fields": {
             "points": [ref(p["id"]) for p in points]}}]}
    # The points stay beside the guard (under the level), not under him: he moves.
    return [o] + points


# --- Level 6: "Make the drop." ----------------------------------------------------------
# The player comes down the street x = 148 between the warehouses (blocks (4, 1..3)) and the
# hall (5, 2). Two riflemen walk the sidewalks on either side of it, a third guard with no
# gun walks the crossing at its south end.

def level6():
    ranged = guard_template("GuardRanged", True)
    melee = guard_template("GuardMelee", False)
    x = city.street_line(5)  # 148
    west, east = x - 6.5, x + 6.5
    south = city.street_line(2)  # -74
    y = city.CURB
    out = []
    # Out of sight of the spawn point (x, 0): the player walks up to them.
    out += guard("l6guard1", "Guard1", ranged, [(west, y, -24), (west, y, -58), (west, 0, -64),
                                                (west, y, -58)])
    out += guard("l6guard2", "Guard2", ranged, [(east, y, -60), (east, y, -26), (east, 0, -22),
                                                (east, y, -26)])
    out += guard("l6guard3", "Guard3", melee, [(x - 8, 0, south), (x + 8, 0, south),
                                               (x, 0, south - 4)])
    return out


LEVELS = {6: level6}


def level_children(n):
    return LEVELS[n]() if n in LEVELS else []


# --- The tactical squad ------------------------------------------------------------------

AGENT_HEALTH = 60
AGENT_SIGHT = 30
AGENT_FIRE_RANGE = 28
AGENT_BULLET_DAMAGE = 25
AGENT_BURST = 2
AGENT_PEEK = 2.4
AGENT_BODY_REMOVAL = 4
AGENT_INVULNERABLE = 5
TURRET_RANGE = 14
TURRET_RATE = 0.8


def agent_bullet_template():
    return save("agent_bullet", obj("bullet", "AgentBullet", layer=city.IGNORE_RAYCAST_LAYER,
                                    components=[
        {"type": "MeshRenderer", "fields": {"shape": "Sphere", "size": [0.06, 0.06, 0.35],
                                             "materials": [{"asset": "materials/tracer"}]}},
        {"type": "AgentBullet", "fields": {"speed": 70, "damage": AGENT_BULLET_DAMAGE,
                                            "lifetime": 1.0, "friendlyTag": "Enemy"}}]))


def health_pickup_template():
    return save("health_pickup", obj("pickup", "HealthPack", layer=city.IGNORE_RAYCAST_LAYER,
                                     components=[
        {"type": "BoxCollider", "fields": {"size": [1.2, 1.2, 1.2], "center": [0, 0.6, 0],
                                            "isTrigger": True, "triggerTag": "Player"}},
        {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.5, 0.35, 0.5],
                                             "center": [0, 0.3, 0], "color": "#30d050ff"}},
        {"type": "AudioSource", "fields": {"clip": {"asset": "sounds/coins"},
                                            "playOnAwake": False}},
        {"type": "HealthPickup", "fields": {"audio": ref("pickup", "AudioSource")}}]))


def agent_animator():
    states = [("idle", "civilian_idle"), ("run", "civilian_run"), ("crouch", "civilian_idle"),
              ("shoot", "civilian_idle"), ("Death", "civilian_die2")]
    return {"controller": {
        "states": [{"name": n, "clip": {"asset": "anims/civilian/" + c}} for n, c in states],
        "defaultState": "idle"}}


def agent_template():
    bullet = agent_bullet_template()
    pickup = health_pickup_template()
    body = obj("body", "Body", children=[
        obj("model", "Model", layer=city.IGNORE_RAYCAST_LAYER, components=[
            soldier_look(AGENT_TINT, {"idle": "stand1", "run": "walk0", "crouch": "cstand1",
                                      "shoot": "shoot_rifle"},
                         gun="assault_rifle", death="death2"),
            {"type": "Animator", "fields": agent_animator()}]),
        # The hit box crouches with the body: behind cover only the head shows.
        obj("hitbox", "HitBox", tag="HitBox", components=[
            {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8,
                                                    "center": [0, 0.9, 0]}},
            {"type": "CharacterHealth", "fields": {"maxHealth": AGENT_HEALTH,
                                                    "deactivateOnDeath": True}},
            {"type": "HitBox"}]),
        obj("muzzle", "Muzzle", position=[0.25, 1.45, 0.6]),
    ])
    root = obj("agent", "SquadAgent", tag="Enemy", components=[
        {"type": "NavMeshAgent", "fields": {"speed": 4.5, "angularSpeed": 540, "acceleration": 12,
                                             "avoidOthers": True, "radius": 0.4}},
        {"type": "AgentBody", "fields": {"body": ref("body"),
                                          "animator": ref("model", "Animator")}},
        {"type": "AgentHealth", "fields": {"invincible": True,
                                            "invincibleTime": AGENT_INVULNERABLE,
                                            "bodyRemovalDelay": AGENT_BODY_REMOVAL}},
        {"type": "SquadAgent", "fields": {
            "sightRange": AGENT_SIGHT, "fireRange": AGENT_FIRE_RANGE, "bullet": {"asset": bullet},
            "muzzle": ref("muzzle"), "eyeHeight": 1.7, "crouchEyeHeight": 0.9,
            "burstShots": AGENT_BURST, "peekInterval": AGENT_PEEK, "spreadDegrees": 3}},
        {"type": "EnemyBehaviour"},
        # Each agent is one of the level's objectives.
        {"type": "Objective", "fields": {"kind": "enemy"}},
        {"type": "InvincibilityCloak", "fields": {
            "targetRenderer": ref("model", "ModelRenderer"), "materialIndex": 0,
            "normalMaterial": {"asset": AGENT_TINT},
            "invincibilityMaterial": {"asset": "materials/glass"}}},
        {"type": "PickupSpawner", "fields": {"isRandom": True, "pickups": [{"asset": pickup}]}},
        {"type": "AudioSource", "fields": {"clip": {"asset": "sounds/enemy/death"},
                                            "playOnAwake": False}},
        {"type": "MinimapMarker", "fields": {"icon": ref("marker"), "color": [1, 0.2, 0.2, 1]}},
    ], children=[body, obj("marker", "MinimapIcon", position=[0, 50, 0])])
    return save("squad_agent", root)


def turret_template():
    """A gun on a post that fires whenever the player is in its zone."""
    return save("turret_post", obj("post", "TurretPost", components=[
        {"type": "BoxCollider", "fields": {"size": [0.6, 2.2, 0.6], "center": [0, 1.1, 0]}},
        {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.6, 2.2, 0.6],
                                             "center": [0, 1.1, 0],
                                             "materials": [{"asset": "materials/steel"}]}},
        # The gun's owner: never thinks, the level lets the gun fire on its own.
        {"type": "TerrorBehaviour1", "enabled": False},
    ], children=[
        obj("head", "TurretHead", position=[0, 2.4, 0], components=[
            {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.3, 0.3, 0.9],
                                                 "materials": [{"asset": "materials/steel"}]}}],
            children=[obj("firePoint", "FirePoint", position=[0, 0, 0.6])]),
        obj("gun", "GunTurret", layer=city.IGNORE_RAYCAST_LAYER, position=[0, 2.4, 0],
            components=[
            {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": TURRET_RANGE,
                                                   "triggerTag": "Player"}},
            {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1}},
            {"type": "GunTurret", "fields": {
                "turretHead": ref("head"), "firePoint": ref("firePoint"),
                "projectile": {"asset": "templates/enemies/enemy_bullet"},
                "muzzleFlash": {"asset": "templates/enemies/muzzle_flash"},
                "muzzleFlashLocation": ref("firePoint"),
                "fireSound": {"asset": "sounds/enemy/gunshot"},
                "fireRange": TURRET_RANGE, "fireRate": TURRET_RATE, "rotationSpeed": 4}}]),
    ]))


# --- Level 9: "Clean the docks." --------------------------------------------------------
# The quay of the docks blocks (3, 0) and (4, 0), south of the street z = -148 the player
# comes along from the west. Crates stand in two rows across the quay (scenery of every
# level, so the navigation mesh knows them); the cover points sit on their far side.

L9_CRATES = [(14, -163), (26, -166), (40, -162), (54, -165), (88, -163), (100, -166),
             (40, -188), (56, -190), (92, -188), (106, -190)]
L9_AGENTS = [(30, -172), (20, -172), (46, -175), (58, -173), (36, -194), (94, -172),
             (104, -174), (98, -196)]
L9_TURRETS = [(70, -200), (124, -170)]


def docks_crates():
    y = city.CURB
    return obj("docksCrates", "DocksCrates", children=[
        {"id": f"dockCrate{k}", "template": "templates/city_crate", "position": [x, y, z]}
        for k, (x, z) in enumerate(L9_CRATES)])


def level9():
    agent = agent_template()
    turret = turret_template()
    y = city.CURB
    out = []
    for k, (x, z) in enumerate(L9_CRATES):
        # Behind each crate as seen from the street and from its ends.
        for n, (dx, dz) in enumerate(((0, -2.2), (-2.2, -1.6), (2.2, -1.6))):
            out.append(obj(f"l9cover{k}{n}", "CoverPoint", position=[x + dx, y, z + dz],
                           components=[{"type": "CoverPoint"}]))
    ids = []
    for k, (x, z) in enumerate(L9_AGENTS):
        oid = f"l9agent{k}"
        ids.append(oid)
        comps = [{"type": "SquadCaptain"}] if k == 0 else []
        out.append({"id": oid, "name": "Captain" if k == 0 else f"Agent{k}", "template": agent,
                    "position": [x, y, z], "rotation": [0, 0, 0], "components": comps})
    out.append(obj("l9squad", "Squad", components=[{"type": "SquadMemberSetter", "fields": {
        "captain": ref(ids[0], "SquadCaptain"),
        "squadMembers": [ref(i, "SquadAgent") for i in ids[1:]]}}]))
    # The posts' idle owners aim at the player's characters like every gunman's.
    import missions
    targets = [ref("/" + t) for t in missions.player_characters()]
    for k, (x, z) in enumerate(L9_TURRETS):
        out.append({"id": f"l9turret{k}", "name": f"TurretPost{k + 1}", "template": turret,
                    "position": [x, y, z], "rotation": [0, 0, 0],
                    "components": [{"type": "TerrorBehaviour1", "fields": {"targets": targets}}]})
    return out


# --- Damage indicator --------------------------------------------------------------------

def damage_indicator():
    from ui import canvas, image
    marks = [image(f"damageMark{k}", "#e01010d0", size=(46, 46), active=True,
                   extra_fields={"raycastTarget": False}) for k in range(4)]
    c = canvas("damageIndicator", 5, marks)
    c["components"] += [
        {"type": "DamageIndicator", "fields": {
            "marks": [ref(f"damageMark{k}", "Image") for k in range(4)], "radius": 250}},
        {"type": "BulletHitIndicator", "fields": {
            "indicator": ref("damageIndicator", "DamageIndicator")}}]
    return c


LEVELS[9] = level9
