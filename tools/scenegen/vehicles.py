"""The player's cars, the car camera, the dashboard, the driving prompts and the level-2 drive.

The three player vehicles (by vehicle number: a compact car, a hot hatch and, in the scene,
a sports car for the bike of the vehicle screen) stand hidden outside the levels; a level
that starts its player in a car parks the chosen one at its VehicleStand. Each car is a
Rigidbody chassis with a body box and a wider trigger at its doors (the player's
VehicleEnter reads the trigger), the car controller, a minimap marker, the hand-over
(VehicleExit) and its sound object. The visual meshes are children, so finished models can
replace them.
"""

import json

import city
import missions
import vehicle_models
from ui import canvas, image, obj, ref, text, under_panels

NAMES = ("Car", "Car2", "Car3")
# Per vehicle number: mass (kg), engine torque (N m), top speed (m/s), body colour, size.
CARS = (
    {"mass": 1100, "torque": 260, "top": 38, "color": "#3a6fb0ff", "size": (1.8, 0.8, 4.0),
     "model": "sedan"},
    {"mass": 1450, "torque": 380, "top": 45, "color": "#b02a2aff", "size": (1.9, 0.8, 4.6),
     "model": "sedan_b"},
    {"mass": 1250, "torque": 340, "top": 50, "color": "#e0b020ff", "size": (1.85, 0.7, 4.3),
     "model": "suv"},
)
# Each car's own camera views (chase, far chase, bonnet), in the car's space: where the
# camera sits, and the point it looks at. The long hot hatch is followed from farther
# back; the low sports car lower down, the bonnet view at each car's own nose.
CAR_VIEWS = (
    {"viewOffsets": [[0, 2.2, -6.0], [0, 3.4, -10.5], [0, 1.25, 0.8]],
     "viewLookAt": [[0, 1.1, 2], [0, 1.2, 3], [0, 1.2, 12]]},
    {"viewOffsets": [[0, 2.5, -7.2], [0, 3.9, -12.5], [0, 1.3, 1.1]],
     "viewLookAt": [[0, 1.2, 2], [0, 1.3, 3], [0, 1.25, 12]]},
    {"viewOffsets": [[0, 1.9, -6.4], [0, 3.2, -11], [0, 1.05, 1.0]],
     "viewLookAt": [[0, 0.9, 2.5], [0, 1.0, 3], [0, 1.0, 12]]},
)
# The street's traffic, by car in turn.
TRAFFIC_MODELS = ("sedan", "van", "sedan_b", "suv")
# The road below a car's origin, where its tyres stand (the origin is on the axle line).

# Where the cars wait when no level uses them: off the map, under the ground's edge.
HIDDEN = (0, -50, 0)
WHEEL_RADIUS = 0.34
# The road below a car's origin, where its tyres stand at rest: the car controller's
# suspension mount (its default 0.3), less the spring's rest length (0.28) sagged under the
# car's weight (each of four springs of stiffness 24 per unit of mass gives g / 96), less
# the wheel. The models stand their tyres on it, so a parked car sits on the road.
SUSPENSION_MOUNT, SPRING_REST, SPRING_STIFFNESS = 0.3, 0.28, 24
GROUND = round(SUSPENSION_MOUNT - (SPRING_REST - 9.81 / (4 * SPRING_STIFFNESS)) - WHEEL_RADIUS, 3)
BODY_LIFT = 0.55  # the body box's centre above the car's origin (the wheels' axle line)
WEAPON_LAYER = 9  # the on-foot weapon camera's layer; the car camera leaves it out

ENGINE_SOUND = {"asset": "sounds/vehicle/engine"}
CRASH_SOUND = {"asset": "sounds/impact/hard"}
SKID_SOUND = {"asset": "sounds/vehicle/skid"}  # a recorded tyre screech, looped while sliding


def source(oid, clip, loop):
    return obj(oid, components=[{"type": "AudioSource", "fields": {
        "clip": clip, "loop": loop, "playOnAwake": False, "spatialBlend": 0}}])


def wheel(oid, x, z):
    # The pivot is turned and rolled by the car controller; the tyre lies along its x axis.
    # The model draws the tyres; the pivot is kept for what rides on a wheel.
    return obj(oid, "Wheel", position=[x, 0, z])


def car(n):
    spec = CARS[n]
    oid = f"car{n + 1}"
    w, h, length = spec["size"]
    front, rear, track = length / 2 - 0.75, -(length / 2 - 0.8), w / 2 - 0.1
    wheels = [wheel(f"{oid}w{k}", x, z) for k, (x, z) in enumerate(
        ((-track, front), (track, front), (-track, rear), (track, rear)))]
    sounds = obj(oid + "Sound", "CarSound", active=False, components=[{
        "type": "CarSound", "fields": {"engine": ref(oid + "Engine", "AudioSource"),
                                       "skid": ref(oid + "Skid", "AudioSource"),
                                       "crash": ref(oid + "Crash", "AudioSource")}}],
        children=[source(oid + "Engine", ENGINE_SOUND, True),
                  source(oid + "Skid", SKID_SOUND, True),
                  source(oid + "Crash", CRASH_SOUND, False)])
    exit_fields = {
        "Crosshire": ref("crosshair", "Image"), "carCamera": ref("carCamera"),
        "cardoor": ref("carDoorPrompt"), "bikeenter": ref("bikeDoorPrompt"),
        "PlayerCamera": ref("playerCamera"), "MainCamera": ref("carCamera"),
        "VehcileControls": ref("drivingControls"), "Vehicle": ref(oid),
        "characters": [ref("player")], "Carsound": ref(oid + "Sound"),
        "TrafficSpawn": ref("trafficSpawn"),
        # The on-foot HUD (ammunition, the weapon's picture, the assists) goes while driving.
        "HumanControls": ref("playerHud"),
    }
    return obj(oid, NAMES[n], tag="Vehicle", active=False, position=list(HIDDEN), components=[
        {"type": "Rigidbody", "fields": {"mass": spec["mass"], "angularDrag": 0.3}},
        {"type": "BoxCollider", "fields": {"center": [0, BODY_LIFT, 0], "size": [w, h, length]}},
        # The doors' reach: wide at the sides, short along the car, so the player gets in
        # from beside it and steps out beside it again.
        {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1, 0],
                                           "size": [w + 3.4, 2, length * 0.6]}},
        {"type": "CarController", "fields": {
            "maxEngineTorque": spec["torque"], "topSpeed": spec["top"],
            "frontAxle": front, "rearAxle": rear, "halfTrack": track,
            "wheelRadius": WHEEL_RADIUS,
            "wheelVisuals": [ref(x["id"]) for x in wheels]}},
        # Points to the car while a level waits for it (VehicleStand sets it).
        {"type": "MinimapMarker", "fields": {"color": [0.3, 0.6, 1, 1],
                                             "sign": ref(oid + "Sign")}},
        {"type": "CarCameraSettings", "fields": dict(CAR_VIEWS[n],
                                                     camera=ref("carCamera", "CarCamera"))},
        {"type": "VehicleExit", "fields": exit_fields},
    ], children=[
        vehicle_models.model(oid + "Body", spec["model"], length, GROUND, obj),
        sounds,
        missions.goal_sign(oid + "Sign", 3.6),
    ] + wheels)


def car_camera():
    return obj("carCamera", "CarCamera", tag="MainCamera", active=False, components=[
        {"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.1,
                                      "cullingMask": ~(1 << WEAPON_LAYER)}},
        {"type": "AudioListener"},
        {"type": "CarCamera", "fields": {"collisionMask": ~(1 << city.IGNORE_RAYCAST_LAYER)}},
        {"type": "CarCameraSwitch"},
    ])


def prompt(oid, line):
    return image(oid, "#000000a0", pos=(0, 150), size=(420, 48), anchor=(0.5, 0), children=[
        text(oid + "Text", line, size=(400, 44), font=22)])


def hud():
    dash = obj("dashboard", "Dashboard", components=[
        # Left, between the aim assists' buttons below and the minimap above: clear of both
        # whichever of the on-foot and driving HUDs shows, and of the weapon box and the
        # ammo count in the other corner.
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                       "anchoredPosition": [170, 240], "sizeDelta": [280, 120]}},
        {"type": "Image", "fields": {"color": "#000000a0", "raycastTarget": False}},
        {"type": "CarDashboard", "fields": {
            "carCamera": ref("carCamera", "CarCamera"), "speedText": ref("dashSpeed", "Text"),
            "gearText": ref("dashGear", "Text"), "revCounter": ref("dashRevs", "Image")}},
    ], children=[
        text("dashSpeed", "0 km/h", pos=(-30, 20), size=(200, 50), font=34, bold=True),
        text("dashGear", "1", pos=(100, 20), size=(60, 50), font=34, bold=True),
        image("dashRevTrack", "#303030ff", pos=(0, -35), size=(250, 16)),
        obj("dashRevs", "RevCounter", components=[
            {"type": "UIRect", "fields": {"anchoredPosition": [0, -35], "sizeDelta": [250, 16]}},
            {"type": "Image", "fields": {"color": "#e07020ff", "type": "Filled",
                                         "fillMethod": "Horizontal", "raycastTarget": False}}]),
    ])
    return under_panels(canvas("vehicleHud", 2, [
        prompt("carDoorPrompt", "Car: E  (pad: up, touch: Car)"),
        prompt("bikeDoorPrompt", "Bike: F  (pad: down, touch: Bike)"),
        obj("drivingControls", "VehcileControls", active=False, children=[
            text("drivingHelp", "Exit: E   View: C   Handbrake: Space", pos=(0, 40),
                 size=(600, 36), font=20, anchor=(0.5, 0))]),
        dash,
    ]))


# --- Traffic ---------------------------------------------------------------------------------
# Street cars drive the whole street grid the city lays out (city.street_network): lane to
# lane, picking a way on at every junction and crossing a junction box one car at a time.
# Any one of them can be taken over: the player then drives the take-over car in its place.
TRAFFIC_CARS = 16
TAKEOVER = "TakeoverCar"
# Out of the way under the city: the take-over car waits there on a pad of its own.
PARKED = (0, -60, 0)


def network():
    junctions, lanes = city.street_network()
    return obj("trafficNetwork", "TrafficNetwork", components=[{"type": "TrafficNetwork", "fields": {
        "junctions": [{"centre": list(c), "halfSize": city.STREET / 2} for c in junctions],
        "lanes": [{"from": list(a), "to": list(b), "startJunction": ja, "endJunction": jb}
                  for a, b, ja, jb in lanes]}}])


def start_lanes():
    """The lanes the street cars start on, mid-lane: spread over the grid by a fixed
    stride, one car to a lane."""
    count = len(city.street_network()[1])
    picks = []
    k = 5
    while len(picks) < TRAFFIC_CARS:
        if k % count not in picks:
            picks.append(k % count)
        k += 23
    return picks


def traffic_car(oid, lane_index, cruise, seed, look="sedan"):
    start, end, _, _ = city.street_network()[1][lane_index]
    mid = [(a + b) / 2 for a, b in zip(start, end)]
    dx, dz = end[0] - start[0], end[2] - start[2]
    heading = 90 if dx > 0 else 270 if dx < 0 else 0 if dz > 0 else 180
    w, h, length = 1.8, 0.8, 4.2
    return obj(oid, "TrafficCar", position=[mid[0], 0.6, mid[2]], rotation=[0, heading, 0],
               components=[
        {"type": "Rigidbody", "fields": {"mass": 1200, "angularDrag": 0.3}},
        {"type": "BoxCollider", "fields": {"center": [0, BODY_LIFT, 0], "size": [w, h, length]}},
        {"type": "CarController", "fields": {"maxEngineTorque": 220, "topSpeed": 20}},
        {"type": "ComputerDriver", "fields": {
            "network": ref("trafficNetwork", "TrafficNetwork"), "startLane": lane_index,
            "seed": seed, "cruiseSpeed": cruise,
            "sensorMask": ~(1 << city.IGNORE_RAYCAST_LAYER)}},
        {"type": "driveCar", "fields": {"mycartag": TAKEOVER}},
    ], children=[
        vehicle_models.model(oid + "Body", look, length, GROUND, obj),
        # What the player's VehicleEnter meets to offer the take-over.
        obj(oid + "Sensor", "Sensor", tag="KorbTrafic", layer=city.IGNORE_RAYCAST_LAYER,
            components=[{"type": "BoxCollider", "fields": {
                "isTrigger": True, "center": [0, 1, 0], "size": [w + 3, 2, length]}}]),
    ])


def traffic():
    out, cars = [network()], []
    for n, lane_index in enumerate(start_lanes()):
        oid = f"traffic{n}"
        out.append(traffic_car(oid, lane_index, cruise=9 + n % 3, seed=n + 1,
                               look=TRAFFIC_MODELS[n % len(TRAFFIC_MODELS)]))
        cars.append(ref(oid, "ComputerDriver"))
    out.append(obj("trafficSpawn", "TrafficSpawn", components=[{"type": "TrafficSpawner", "fields": {
        "cars": cars, "home": ref("weaponCamera")}}]))
    return out


def takeover_car():
    """Vehicle 1's build, active and parked on its pad, under ids of its own."""
    o = json.loads(json.dumps(car(0)).replace('"car1', '"takeoverCar'))
    o["name"], o["tag"] = "Car", TAKEOVER
    o.pop("active", None)
    o["position"] = [PARKED[0], PARKED[1] + 0.6, PARKED[2]]
    return o


def roots():
    pad = obj("takeoverPad", "TakeoverPad", position=[PARKED[0], PARKED[1] - 0.5, PARKED[2]],
              components=[{"type": "BoxCollider", "fields": {"size": [8, 1, 8]}}])
    return ([car(n) for n in range(len(CARS))] + [takeover_car(), pad] + traffic()
            + [car_camera(), hud()])


def player_components():
    # The player's summons: his own car brought to the roadside beside him (a level's stand
    # hands it the car it parked, and shows the "Call car" button of the on-foot HUD).
    return [{"type": "VehicleEnter", "fields": {
        "CarDoor": ref("carDoorPrompt"), "BikeEnter": ref("bikeDoorPrompt")}},
        {"type": "CarAndBikeSpawn", "fields": {
            "CarDistance": CALL_DISTANCE, "BikeDistance": CALL_DISTANCE / 2, "Height": 0.5}}]


CALL_DISTANCE = 6  # across the roadside a summoned car is brought to (m)


def stand_call():
    return {"call": ref("/player", "CarAndBikeSpawn"), "callButton": ref("/btnCallCar")}


# --- Level 2: "Drive to the docks and take the bag." ---------------------------------------
# The player starts on the street x = -74 and finds the chosen car at the kerb; the drive
# goes south down that street to the docks. The finish point lies across the road at the
# docks' gate: the car stops in it and the player steps out beside the car, inside the
# firing zone. Three gunmen hold the quay street z = -148 to the east; the third kill shows
# the bag farther along it.

L2_STREET = city.street_line(2)  # -74
L2_QUAY = city.street_line(1)  # -148
# Parked at the kerb of the southbound lane, facing south, clear of the traffic's lane.
KERB = city.STREET / 2 - 1.0
L2_CAR = (L2_STREET - KERB, 0.6, -48)
L2_FINISH = (L2_STREET + 2, 0, L2_QUAY - 12)
L2_GUNMEN = ((L2_STREET + 26, 0, L2_QUAY + 3), (L2_STREET + 32, 0, L2_QUAY - 4),
             (L2_STREET + 40, 0, L2_QUAY + 1))
L2_BAG = (L2_STREET + 48, 0, L2_QUAY)


def level2():
    out = [
        obj("l2stand", "CarStand", position=list(L2_CAR), rotation=[0, 180, 0], components=[
            {"type": "VehicleStand", "fields": {
                "vehicles": [ref(f"/car{n + 1}") for n in range(len(CARS))],
                "goal": ref("finishPoint2", "Objective"), **stand_call()}}]),
        # Across the southbound lane, short along it: the car's nose meets it first.
        missions.finish_point(2, L2_FINISH, size=(9, 3, 2)),
        # The docks' gate and the quay street's west end, where the gunmen are in sight.
        missions.firing_zone(2, (L2_STREET + 5, 0, L2_QUAY), (26, 3, 36)),
        obj("l2bag", "Bag", active=False, position=list(L2_BAG), layer=city.IGNORE_RAYCAST_LAYER,
            components=[
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.6, 2, 1.6],
                                                   "center": [0, 1, 0]}},
                {"type": "BagPosition"}, missions.objective("bag"),
                {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.6, 0.35, 0.3],
                                                    "center": [0, 0.35, 0], "color": "#5a3a1aff",
                                                    "overrideColor": True}},
                {"type": "MinimapMarker", "fields": {"color": [1, 0.85, 0.2, 1],
                                                     "pointer": True}}]),
    ]
    if not missions.have(missions.STATIONARY):
        return out
    marked = [missions.in_group("dockGunmen")]
    for k, p in enumerate(L2_GUNMEN, start=1):
        out += missions.gunman(f"l2gunman{k}", f"DockGunman{k}", p, 270,
                               "templates/" + missions.STATIONARY, extra=marked)
    return out


# --- Level 3: "Hit the bank." ----------------------------------------------------------------
# The player starts on the street x = 0 north of the bank and drives south to the bank's
# finish strip; the guards wait on the plaza beyond it (see story.py).

L3_CAR = (-KERB, 0.6, 30)


def level3():
    return [obj("l3stand", "CarStand", position=list(L3_CAR), rotation=[0, 180, 0], components=[
        {"type": "VehicleStand", "fields": {
            "vehicles": [ref(f"/car{n + 1}") for n in range(len(CARS))],
            "goal": ref("finishPoint3", "Objective"), **stand_call()}}])]


def level_children(n):
    return level2() if n == 2 else level3() if n == 3 else []


def level_route(n):
    # The player's own car from the stand to the docks (2) or the bank's strip (3), and out;
    # the fight and the walk to what is left follow.
    if n not in (2, 3):
        return []
    return [missions.step("Enter", f"l{n}stand"), missions.step("DriveTo", f"finishPoint{n}"),
            missions.step("Exit")]


def reveals(n):
    # The bag shows once the three dock gunmen are down, whether or not the car reached
    # the docks' finish point first.
    return [missions.reveal(["dockGunmen"], show=["l2bag"])] if n == 2 else []
