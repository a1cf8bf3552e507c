"""The bike, its camera and the screen fader, and the content of levels 7 and 8.

Level 7 ("Bike chase."): the bike waits beside the spawn point on the west ring road; the
ride goes south down the ring road past turret posts on its inner kerb (they fire while the
player is in their zone) to the finish point across the road.

Level 8 ("The ambush."): an armoured van circles the street z = -74 west of the spawn
under its computer driver; reaching it stops it and lets out five gunmen. Then a traffic car
passing the take-over place on the street x = 0 can be swapped for a prepared car, which is
parked in the "carParked" zone farther north.

The bike is a Rigidbody on a ray-cast spring (the bike controller), a body box, a wider
trigger at its sides (the player's VehicleEnter reads it), a minimap marker, its engine
sound (on the bike itself: the hand-over switches it), the hand-over (BikeExit) and the
rider's hits (BikeRiderHealth). The model and the
riders sit under a lean pivot the controller turns.
"""

import json
import os

import city
import missions
import vehicle_models
import vehicles
from ui import canvas, obj, ref, text, under_panels

HIDE = vehicles.HIDDEN
WEAPON_LAYER = vehicles.WEAPON_LAYER
RIDE_HEIGHT = 0.35  # the bike's origin above the road
BIKE_LENGTH = 2.1
TAKEOVER_KERB = 3  # where a take-over is waited for: off the lane, beside the prepared car (m)
# Per character (in character order): the rider's look.
RIDERS = (("civilian_man", "civilian_man_b"), ("civilian_man", "civilian_man"),
          ("civilian_woman", "civilian_woman"))
ENGINE_SOUND = {"asset": "sounds/vehicle/engine"}


def rider(oid, model, skin):
    people = "models/people/"
    # Seated on the saddle: lower than standing, a little behind the middle.
    return obj(oid, "BikeRider", active=False, position=[0, -0.55, -0.2], components=[
        {"type": "ModelRenderer", "fields": {
            "model": people + model + ".md2", "skin": people + skin + ".jpg", "scale": 0.037,
            "offset": [0, 1.07, 0], "idleClip": "stand0",
            "attachments": [{"tag": "tag_head", "model": people + model + "_head.md2",
                             "skin": people + model + "_head.jpg"}]}}])


def bike(oid, position, yaw, name="Bike", goal=False):
    """A rideable bike, parked (kinematic, its controller off) at `position`; a `goal` bike
    is what its level waits for: its marker points to it and its sign floats above it."""
    marker = {"color": [0.3, 0.6, 1, 1]}
    if goal:
        marker.update(pointer=True, sign=ref(oid + "Sign"))
    riders = [rider(f"{oid}Rider{k + 1}", m, s) for k, (m, s) in enumerate(RIDERS)]
    exit_fields = {
        "Crosshire": ref("/crosshair", "Image"), "BikeCamera": ref("/bikeCamera"),
        "cardoor": ref("/carDoorPrompt"), "bikeenter": ref("/bikeDoorPrompt"),
        "PlayerCamera": ref("/playerCamera"), "VehcileControls": ref("/bikeControls"),
        "Vehicle": ref(oid), "characters": [ref("/player")],
        "BikeCharacters": [ref(r["id"]) for r in riders],
        "TrafficSpawn": ref("/trafficSpawn"),
        # The on-foot HUD goes while riding.
        "HumanControls": ref("/playerHud"),
    }
    return obj(oid, name, tag="Vehicle", position=list(position), rotation=[0, yaw, 0],
               components=[
        {"type": "Rigidbody", "fields": {"mass": 230, "isKinematic": True, "angularDrag": 0.5}},
        # Above the wheel rays' start: the bike's own box never meets them.
        {"type": "BoxCollider", "fields": {"center": [0, 0.6, 0], "size": [0.7, 0.5, 1.9]}},
        # The reach at its sides, where the player mounts.
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.7, 0],
                                           "size": [3.6, 2, 2.4]}},
        {"type": "BikeController", "enabled": False, "fields": {
            "rideHeight": RIDE_HEIGHT, "leanPivot": ref(oid + "Lean")}},
        {"type": "AudioSource", "enabled": False, "fields": {
            "clip": ENGINE_SOUND, "loop": True, "playOnAwake": False, "spatialBlend": 0}},
        {"type": "MinimapMarker", "fields": marker},
        {"type": "BikeExit", "fields": exit_fields},
        {"type": "BikeRiderHealth"},
    ], children=[
        obj(oid + "Lean", "LeanPivot", children=[
            vehicle_models.model(oid + "Body", "bike", BIKE_LENGTH, -RIDE_HEIGHT, obj)] + riders),
    ] + ([missions.goal_sign(oid + "Sign", 3.0)] if goal else []))


def bike_camera(targets):
    return obj("bikeCamera", "BikeCamera", tag="MainCamera", active=False, components=[
        {"type": "Camera", "fields": {"fieldOfView": 62, "nearClipPlane": 0.1,
                                      "cullingMask": ~(1 << WEAPON_LAYER)}},
        {"type": "AudioListener"},
        {"type": "CarCamera", "fields": {
            "viewOffsets": [[0, 1.9, -5.0]], "viewLookAt": [[0, 1.0, 2.5]], "viewSmoothing": [7],
            "pivotHeight": 1.4, "collisionMask": ~(1 << city.IGNORE_RAYCAST_LAYER)}},
        {"type": "BikeCamera", "fields": {"targets": targets}},
    ])


def hud():
    return under_panels(canvas("bikeHud", 2, [
        obj("bikeControls", "BikeControls", active=False, children=[
            text("bikeHelp", "Get off: F   Rear brake: Space", pos=(0, 40), size=(600, 36),
                 font=20, anchor=(0.5, 0))]),
    ]))


def roots():
    # One bike in the city: every set-up follows it.
    target = ref("level7/bike7")
    return [bike_camera([target, target, target]), hud(),
            obj("screenFader", "ScreenFader", components=[{"type": "ScreenFader"}])]


# --- Level 7: "Bike chase." ------------------------------------------------------------------
RING_WEST = -(city.HALF - city.STREET / 2)  # -222: the west ring road's centre line
L7_BIKE = (RING_WEST + 3, RIDE_HEIGHT, 94)
INNER_KERB = RING_WEST + city.STREET / 2 + 2  # -213: the sidewalk on the road's inner side
L7_TURRETS = (40, 28, -30, -42, -95)
L7_FINISH = (RING_WEST, 0, -150)
# Shots per second of the ring road's posts: a rider who stops under two of them is done for
# in half a minute; one who keeps moving is hardly ever hit.
L7_TURRET_RATE = 2


# How much of the bike's way the posts' and the chaser's shots allow for (a rider at full
# speed is still missed now and then, one who weaves more often).
L7_LEAD = 0.8
# The chasing car: it waits this far behind the bike until the bike is ridden, then drives
# at it, its gunner firing from the roof at this rate within this range.
L7_PURSUER_BEHIND = 40
L7_PURSUER_CRUISE = 17
L7_PURSUER_RATE = 1.2
L7_PURSUER_RANGE = 26


def fast_turret(root):
    root["name"] = "RingTurretPost"
    gun = missions.fields_of(missions.child(root, "gun"), "GunTurret")
    gun["fireRate"] = L7_TURRET_RATE
    gun["lead"] = L7_LEAD


def gunner_look():
    """The stationary gunman's model, standing up through the chasing car's roof."""
    with open(os.path.join(missions.TEMPLATES, missions.STATIONARY + ".json")) as f:
        root = json.load(f)["objects"][0]
    return missions.child(root, "model")["components"][0]


def pursuer(quarry, position, yaw):
    """An enemy car that chases `quarry` (its computer driver's one waypoint) while it is
    ridden; the gunman on it shoots at the rider from the roof."""
    w, h, length = 1.9, 0.8, 4.4
    gun = obj("l7pursuerGun", "GunTurret", layer=city.IGNORE_RAYCAST_LAYER, position=[0, 1.7, 0.4],
              components=[
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": L7_PURSUER_RANGE,
                                               "triggerTag": "Player"}},
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1}},
        {"type": "GunTurret", "fields": {
            "firePoint": ref("l7pursuerMuzzle"), "muzzleFlashLocation": ref("l7pursuerMuzzle"),
            "projectile": {"asset": "templates/enemies/enemy_bullet"},
            "muzzleFlash": {"asset": "templates/enemies/muzzle_flash"},
            "fireSound": {"asset": "sounds/enemy/gunshot"},
            "fireRange": L7_PURSUER_RANGE, "fireRate": L7_PURSUER_RATE, "lead": L7_LEAD,
            "rotationSpeed": 4}}],
        children=[obj("l7pursuerMuzzle", "Muzzle", position=[0.25, 0, 0.5])])
    gunman = obj("l7pursuerGunman", "PursuerGunman", position=[0, 0.1, 0.1],
                 components=[gunner_look()])
    return obj("l7pursuer", "Pursuer", position=list(position),
               rotation=[0, yaw, 0], components=[
        {"type": "Rigidbody", "fields": {"mass": 1400, "angularDrag": 0.3}},
        {"type": "BoxCollider", "fields": {"center": [0, vehicles.BODY_LIFT, 0],
                                           "size": [w, h, length]}},
        {"type": "CarController", "fields": {"maxEngineTorque": 360, "topSpeed": 30}},
        {"type": "ComputerDriver", "fields": {
            "waypoints": [ref(quarry)], "loop": True, "cruiseSpeed": L7_PURSUER_CRUISE,
            "cornerSpeed": 8, "arriveDistance": 3, "stopGap": 7, "sensorRange": 20,
            "noseLength": length / 2, "sensorMask": ~(1 << city.IGNORE_RAYCAST_LAYER)}},
        {"type": "Pursuit", "fields": {"quarry": ref(quarry)}},
        # The gun's owner: never thinks, the level lets the gun fire on its own. Its idle
        # owner aims at the player's characters like every gunman's.
        {"type": "TerrorBehaviour1", "enabled": False, "fields": {
            "targets": [ref("/" + t) for t in missions.player_characters()]}},
        {"type": "MinimapMarker", "fields": {"color": [1, 0.2, 0.2, 1]}},
    ], children=[vehicle_models.model("l7pursuerBody", "sedan_b", length, vehicles.GROUND, obj),
                 gunman, gun])


def level7():
    import life
    life.turret_template()
    turret = missions.variant("life/turret_post", "ring_turret_post", fast_turret)
    targets = [ref("/" + t) for t in missions.player_characters()]
    behind = (L7_BIKE[0], 0.6, L7_BIKE[2] + L7_PURSUER_BEHIND)
    out = [bike("bike7", L7_BIKE, 180, goal=True), pursuer("bike7", behind, 180),
           # The chase is won riding: a rider who walks the rest of the way is not done.
           missions.finish_point(7, L7_FINISH, size=(city.STREET, 3, 4), by="Bike")]
    for k, z in enumerate(L7_TURRETS):
        out.append({"id": f"l7turret{k}", "name": f"TurretPost{k + 1}", "template": turret,
                    "position": [INNER_KERB, city.CURB, z], "rotation": [0, 270, 0],
                    "components": [{"type": "TerrorBehaviour1", "fields": {"targets": targets}}]})
    return out


# --- Level 8: "The ambush." -------------------------------------------------------------------
L8_VAN_LANE = -74 - 3.5  # eastbound, right of the centre line
L8_VAN_ROUTE = ((-130, L8_VAN_LANE), (-18, L8_VAN_LANE), (-18, -74 + 3.5), (-130, -74 + 3.5))
L8_VAN_START = (-110, 0.6, L8_VAN_LANE)
# Where the gunmen step out (the van's own space; its origin on the axles): at its sides and
# its nose, towards whoever stopped it; none behind it, out of sight.
L8_GUNMEN = ((-2.6, 2.0), (2.6, 2.0), (-2.6, -0.8), (2.6, -0.8), (0, 4.6))
L8_STREET = city.street_line(3)  # 0: the traffic street
L8_PLACE = (L8_STREET + city.LANE_OFFSET, 0, -104)
L8_CAR = (L8_STREET + 6, 0.6, -104)
L8_PARKED = (L8_STREET + 5, 0, -30)


def van():
    w, h, length = 2.1, 1.2, 5.4
    gunmen = []
    if missions.have(missions.STATIONARY):
        for k, (x, z) in enumerate(L8_GUNMEN, start=1):
            g = missions.gunman(f"l8gunman{k}", f"VanGunman{k}", (x, vehicles.GROUND, z),
                                270 if x < 0 else 90 if x > 0 else 0,
                                "templates/" + missions.STATIONARY,
                                extra=[missions.in_group("ambush")])[0]
            g["active"] = False
            gunmen.append(g)
    trigger = obj("l8vanTrigger", "AmbushReach", layer=city.IGNORE_RAYCAST_LAYER, components=[
        # Wider and longer than the van: its driver stops short of what is in its way.
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1, 1.5],
                                           "size": [w + 5, 3, length + 9]}},
        {"type": "VanControl", "fields": {
            f"enemy{k}": ref(g["id"]) for k, g in enumerate(gunmen, start=1)}}])
    # The same reach starts the fight: the gunmen who step out shoot.
    fight = missions.zone(missions.FIRING_ZONE, "l8firingZone", (0, 0, 1.5), (w + 5, 3, length + 9))
    points = [obj(f"l8van{k}", "VanPoint", position=[x, 0, z])
              for k, (x, z) in enumerate(L8_VAN_ROUTE)]
    body = obj("l8van", "ArmouredVan", position=list(L8_VAN_START), rotation=[0, 90, 0],
               components=[
        {"type": "Rigidbody", "fields": {"mass": 3200, "angularDrag": 0.4}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.9, 0], "size": [w, h + 0.6, length]}},
        {"type": "CarController", "fields": {"maxEngineTorque": 520, "topSpeed": 14,
                                             "frontAxle": 1.8, "rearAxle": -1.8, "halfTrack": 0.9,
                                             "wheelRadius": vehicles.WHEEL_RADIUS}},
        {"type": "ComputerDriver", "fields": {
            "waypoints": [ref(p["id"]) for p in points], "loop": True, "startAt": 1,
            "cruiseSpeed": 6,
            "cornerSpeed": 3, "noseLength": 2.8,
            "sensorMask": ~((1 << city.IGNORE_RAYCAST_LAYER))}},
        # The ambush is where the van is: it points from any distance.
        {"type": "MinimapMarker", "fields": {"color": [1, 0.4, 0.1, 1], "pointer": True}},
    ], children=[vehicle_models.model("l8vanBody", "armoured_van", length, vehicles.GROUND, obj),
                 trigger, fight] + gunmen)
    return points + [body]


def driven_car():
    """Vehicle 1's build under ids of its own, hidden at the kerb of the take-over place."""
    o = json.loads(json.dumps(vehicles.car(0)).replace('"car1', '"l8car'))
    o["position"] = list(L8_CAR)
    o["rotation"] = [0, 0, 0]
    # References to the scene's own objects, from inside the level's file.
    return json.loads(json.dumps(o).replace('{"ref": "', '{"ref": "/').replace(
        '{"ref": "/l8car', '{"ref": "l8car'))


def level8():
    import story
    button = canvas("l8takeoverHud", 2, [obj("l8takeoverButton", "BtnTakeOver", active=False,
                                             components=[
        {"type": "UIRect", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                       "anchoredPosition": [0, 220], "sizeDelta": [260, 56]}},
        {"type": "Image", "fields": {"color": "#3b6b4acc"}},
        {"type": "Button", "fields": {"onClick": [
            {"target": ref("l8takeover"), "component": "collisionwithTargetPlace",
             "method": "rideOnCar"},
            {"target": ref("l8takeoverButton"), "method": "SetActive", "component": "GameObject",
             "argKind": "Bool", "boolArg": False}]}}],
        children=[text("l8takeoverText", "Take this car", size=(260, 56), font=22, bold=True)])])
    place = obj("l8takeover", "TakeOverPlace", layer=city.IGNORE_RAYCAST_LAYER,
                position=list(L8_PLACE), components=[
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.5, 0],
                                           "size": [4, 3, 10]}},
        {"type": "collisionwithTargetPlace", "fields": {
            "btnCarEnter": ref("l8takeoverButton"), "drivenCar": ref("l8car")}}])
    # Shown once the ambush is over, and only a car parked in it counts.
    parked = story.zone("l8parked", "CarParked", "carParked", L8_PARKED, (6, 3, 8), active=False,
                        extra=[story.pad("#40c0ffff", (6, 3, 8)),
                               missions.objective("zone", by="Car")],
                        children=[story.marker("l8parkedMarker", [0.25, 0.75, 1, 1])])
    return van() + [button, place, driven_car(), parked]


def level_route(n):
    if n == 7:
        # On the bike from the start into the finish point, in the saddle all the way.
        return [missions.step("Enter", "bike7"), missions.step("DriveTo", "finishPoint7")]
    if n == 8:
        # Up to the van until it stops, the ambush fought, a traffic car taken over from the
        # kerb beside the prepared one, which is then driven into the parking zone.
        return [missions.step("WalkTo", "l8vanTrigger"), missions.step("Fight", group="ambush"),
                missions.step("WaitAt", "l8car", offset=(TAKEOVER_KERB, 0, 0), press="l8takeoverButton"),
                missions.step("Enter", "l8car"), missions.step("DriveTo", "l8parked")]
    return []


def reveals(n):
    return [missions.reveal(["ambush"], show=["l8parked"])] if n == 8 else []


def level_children(n):
    return level7() if n == 7 else level8() if n == 8 else []
