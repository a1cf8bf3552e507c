"""Story content of the gameplay scene: the HUD's story dialog, the level-1 opening cutscene
and tutorial, the hint panels of every level, and the mission content of levels 1, 3 and 4
(zones, gunmen, the cash machine, the gangsters and their bag).

All texts here are the game's own. Coordinates are world metres; see city.py for the grid.
"""

import math
import os

import city
import missions
import sprites
import vehicle_models
from ui import add_to_manifest, button, canvas, full_panel, image, obj, rect, ref, text

# --- texts -------------------------------------------------------------------------------

HERO, MARCO, KANE, BOSS = "Ray", "Marco", "Officer Kane", "Vic"

# Story number -> (speaker, line) in order. 0: after the arrest (level 1); 1: the boss zone;
# 2: the gangsters zone; 3: the friend point in level 1.
STORIES = {
    0: [(KANE, "Two years inside, Ray. Today you walk out of here."),
        (HERO, "Two years for a fight I did not start."),
        (KANE, "Your friend Marco paid the bail. He waits for you in Old Town."),
        (HERO, "Then that is where I go first.")],
    1: [(BOSS, "So you are the one who walked through my guards."),
        (BOSS, "Take this bag to the drop point. Do not open it."),
        (HERO, "And after that we talk."),
        (BOSS, "After that we talk.")],
    2: [(MARCO, "Ray, this is the place. The crew that set you up hides here."),
        (HERO, "How many of them?"),
        (MARCO, "Four, and they keep the money in a bag."),
        (HERO, "Then the bag comes with me.")],
    3: [(MARCO, "Ray! Good to see you out."),
        (MARCO, "Two of the old crew wait down the street. They know you are back."),
        (HERO, "Then let us not keep them waiting.")],
}

# One per speaker: the tint of the portrait silhouette.
PORTRAITS = {HERO: [0.35, 0.7, 1.0, 1.0], MARCO: [1.0, 0.75, 0.3, 1.0],
             KANE: [0.55, 0.65, 0.95, 1.0], BOSS: [0.9, 0.35, 0.35, 1.0]}

# The opening cutscene's bars, top and bottom, in canvas units.
LETTERBOX = 90
# Captions typed under the letterbox as each staged scene starts.
CAPTIONS = {
    "fight": "Old Town, two years ago.",
    "police": "Somebody called the police.",
    "arrest": "Danny ran. Ray did not.",
    "last": "Today.",
}

TUTORIAL = [
    "Move: push the left stick, or use W A S D.",
    "Look: drag on the right side of the screen, or move the mouse.",
    "Aim: hold Aim, or the right mouse button.",
    "Fire: tap Fire, or the left mouse button.",
    "Reload: tap Reload, or press R.",
]

HINTS = {
    1: ["Follow the street south to meet Marco.",
        "Walk into the gunmen's street only when you are ready to fight.",
        "Aim before you shoot: your shots go where the crosshair is."],
    2: ["Your car waits near the start: drive it to the docks.",
        "Three gunmen guard the bag at the docks.",
        "The bag shows up once the guards are down."],
    3: ["The bank is south of you, in the Financial district.",
        "Two guards watch the bank's plaza.",
        "With the guards down, the cash machine is yours."],
    4: ["Someone near the crossing knows where the gangsters hide.",
        "The gangsters move: keep them in your sights.",
        "Take the bag once the last gangster falls."],
    5: ["Hold Aim to hit the gunmen on the roofs.",
        "Stay out of the snipers' sight while you reload.",
        "The meeting point lies at the east end of the street."],
    6: ["The guards walk their rounds: wait for your moment.",
        "Meet the boss inside the warehouse block.",
        "Take the bag to the drop point."],
    7: ["Ride the ring road and do not stop.",
        "The turrets only fire while you are in their zone.",
        "The finish waits at the end of the road."],
    8: ["Follow the armoured van through the streets.",
        "Five gunmen spring the ambush: find cover first.",
        "Take a car from the street and park it at the drop zone."],
    9: ["The agents shield themselves for a moment after they appear.",
        "Pick up what the agents drop.",
        "Keep moving: the turrets cover the docks."],
    10: ["The boss waits at the back of the warehouse.",
         "Deal with his guards first.",
         "The rocket launcher makes short work of the boss."],
}

# --- shared builders ---------------------------------------------------------------------

DIALOG = "storyDialog"  # the HUD's story dialog (a scene object, outside the level files)
CARRIED_BAG = "carriedBag"  # the HUD's sign that the player carries the boss's bag
PORTRAIT_DIR = os.path.join(city.REPO, "data", "sprites", "portraits")
CUTSCENE_DEPTH = 2  # drawn over the player's and the weapon's cameras


def portrait_asset(name):
    return "sprites/portraits/" + name.lower().replace(" ", "_")


def circle(cx, cy, r, n=24):
    import math
    return [(cx + r * math.cos(2 * math.pi * k / n), cy + r * math.sin(2 * math.pi * k / n))
            for k in range(n)]


def write_portraits():
    """One head-and-shoulders silhouette, tinted per speaker by its sprite's colour."""
    size = 96
    shapes = [circle(48, 34, 20), [(14, 96), (18, 72), (34, 60), (62, 60), (78, 72), (82, 96)]]
    os.makedirs(PORTRAIT_DIR, exist_ok=True)
    with open(os.path.join(PORTRAIT_DIR, "face.png"), "wb") as f:
        f.write(sprites.png(sprites.picture(shapes, size, size), size, size))
    add_to_manifest({portrait_asset(n): {"type": "Sprite", "color": c,
                                         "file": "sprites/portraits/face.png"}
                     for n, c in PORTRAITS.items()}, replace=True)


def dialog_stories(numbers):
    out = []
    for n in range(max(numbers) + 1):
        lines = STORIES.get(n, [])
        out.append({"instructions": [t for _, t in lines], "speakers": [s for s, _ in lines]})
    return out


def dialog_panel(oid, name, numbers, canvases=None, opening=-1, active=False, bottom=20,
                 pauses=False):
    """A dialog panel at the bottom of the screen (its lower edge `bottom` up): portrait,
    speaker, typed line, Next, Skip; with `pauses` it holds the game still while open."""
    fields = {
        "dialogStories": dialog_stories(numbers),
        "DialogText": ref(oid + "Text", "Text"),
        "SpeakerName": ref(oid + "Speaker", "Text"),
        "Portrait": ref(oid + "Portrait", "Image"),
        "speakerPortraits": [{"name": n, "portrait": {"asset": portrait_asset(n)}}
                             for n in PORTRAITS],
        "openingStory": opening,
    }
    if pauses:
        fields["pausesGame"] = True
    for k, v in (canvases or {}).items():
        fields[k] = v
    o = image(oid, "#0b0d14e6", pos=(0, bottom + 100), size=(1100, 200), anchor=(0.5, 0), children=[
        # Shown by the dialog with its speaker's picture: never a bare white square.
        image(oid + "Portrait", "#ffffffff", pos=(-460, 0), size=(150, 150), active=False),
        text(oid + "Speaker", "", pos=(-120, 66), size=(520, 36), font=24, bold=True,
             color="#ffd166ff", align="MiddleLeft"),
        text(oid + "Text", "", pos=(-30, -10), size=(700, 110), font=24, align="UpperLeft"),
        button(oid + "Next", "Next", oid, "btnNext", pos=(440, 40), size=(160, 56),
               component="myDialogSystem"),
        button(oid + "Skip", "Skip", oid, "Skip", pos=(440, -40), size=(160, 56),
               component="myDialogSystem", color="#555b66ff"),
    ], active=active)
    o["name"] = name
    o["components"].append({"type": "myDialogSystem", "fields": fields})
    return o


# Who wears which model: the player's own build for the hero (as his body in the game), the
# civilian for friends, the soldier for gangsters and police, the armoured one for the boss.
PEOPLE = "models/people/"
LOOKS = {
    "Hero": ("civilian_man", "civilian_man_b", "civilian_man_head", None),
    "Marco": ("civilian_man", "civilian_man", "civilian_man_head", None),
    "Danny": ("civilian_woman", "civilian_woman", "civilian_woman_head", None),
    "Gangster": ("gunman", "gunman", "gunman_head", "assault_rifle"),
    "Police": ("gunman", "gunman", "gunman_head", None),
    BOSS: ("boss", "boss", "boss_head", None),
}
# The staged scenes' animator states and the clips each build plays for them.
CLIPS = {
    "civilian": {"stand": "stand0", "walk": "walk0", "run": "run0", "hurt": "panic0"},
    "soldier": {"stand": "stand1", "walk": "walk1", "run": "walk0", "hurt": "stand0"},
}


def look(name, color):
    body, skin, head, gun = LOOKS.get(name, LOOKS["Marco"])
    build = "civilian" if body.startswith("civilian") else "soldier"
    attachments = [{"tag": "tag_head", "model": PEOPLE + head + ".md2",
                    "skin": PEOPLE + head + ".jpg"}]
    if gun:
        attachments.append({"tag": "tag_rweapon", "model": f"models/weapons/{gun}.md2",
                            "skin": f"models/weapons/{gun}.jpg"})
    fields = {"model": PEOPLE + body + ".md2", "skin": PEOPLE + skin + ".jpg", "scale": 0.037,
              "offset": [0, 1.07 if build == "civilian" else 1.18, 0],
              "attachments": attachments, "idleClip": CLIPS[build]["stand"],
              "clipMap": [{"state": st, "clip": c} for st, c in CLIPS[build].items()]}
    # Two gangsters in the same gear are told apart by a tint.
    if name == "Gangster":
        fields.update({"overrideColor": True, "color": color})
    return {"type": "ModelRenderer", "fields": fields}


def figure(oid, name, position, yaw, color, height=1.8):
    """A standing person: the model of who he is, posed by an animator that the staged scenes
    set ("run", "hurt", "walk" switch its clip)."""
    states = [{"name": st} for st in ("stand", "walk", "run", "hurt")]
    on = [{"from": "stand", "to": st, "duration": 0.2,
           "conditions": [{"parameter": st, "mode": "If"}]} for st in ("walk", "run", "hurt")]
    off = [{"from": st, "to": "stand", "duration": 0.2,
            "conditions": [{"parameter": st, "mode": "IfNot"}]} for st in ("walk", "run", "hurt")]
    return obj(oid, name, position=list(position), rotation=[0, yaw, 0], components=[
        {"type": "Animator", "fields": {"controller": {
            "parameters": [{"name": "run", "type": "Bool"}, {"name": "hurt", "type": "Bool"},
                           {"name": "walk", "type": "Bool"}],
            "states": states, "defaultState": "stand", "transitions": on + off}}},
        look(name, color)],
        children=[
            # Where the cutscene cameras look: the face, not the feet.
            obj(oid + "Eye", name + "Eye", position=[0, height * 0.85, 0]),
        ])


def mover(travel, duration, target=None):
    fields = {"travel": list(travel), "duration": duration}
    if target:
        fields["target"] = ref(target)
    return {"type": "CutsceneMove", "fields": fields}


def car(oid, name, position, yaw, body, top="#202020ff", siren=False):
    """A parked or driving car of a staged scene: the police car model with its light bar,
    or a sedan in the scene's colour."""
    del top  # the models have their own glass
    look = "police_car" if siren else "sedan"
    return obj(oid, name, position=list(position), rotation=[0, yaw, 0], children=[
        vehicle_models.model(oid + "Model", look, 4.4, 0, obj, tint=None if siren else body)])


def shot_camera(oid, position, target, travel=(0, 0, 0), duration=5, held_at=None):
    """A cutscene camera: a cut when its scene starts, then a slow move towards `travel`.
    `held_at` (a point in the scene's frame): the camera starts still, looking there, its
    move left to the scene to start."""
    cam = obj(oid, "CutsceneCamera", position=list(position), components=[
        {"type": "Camera", "fields": {"fieldOfView": 50, "nearClipPlane": 0.2,
                                      "depth": CUTSCENE_DEPTH}},
        mover(travel, duration, target)])
    if held_at:
        d = [held_at[i] - position[i] for i in range(3)]
        yaw = math.degrees(math.atan2(d[0], d[2]))
        pitch = -math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
        cam["rotation"] = [round(pitch, 2), round(yaw, 2), 0]
        cam["components"][-1]["enabled"] = False
    return cam


def fade(oid):
    """A scene's fade: a dark veil over the whole screen, raised before the scene ends."""
    return obj(oid, "Fade", active=False, components=[
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": 25}}],
        children=[full_panel(oid + "Veil", "#000000d0", [], active=True)])


def caption(oid, line):
    """A caption typed in the lower letterbox bar as its scene starts."""
    return obj(oid, "Caption", components=[
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": 24}}],
        children=[obj(oid + "Text", "CaptionText", components=[
            rect((0.5, 0), pos=(0, 45), size=(900, 40)),
            {"type": "Text", "fields": {"text": "", "fontSize": 26, "color": "#e8e8e8ff",
                                         "alignment": "MiddleCenter"}},
            {"type": "TypeWriterEffect", "fields": {"mystring": line}}])])


def hint_panel(n, active=True):
    """The hint panel of level n: a strip under the objective line, shown by turns."""
    oid = f"hints{n}"
    return obj(oid, "HelpingInstructions", active=active, components=[
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": 3}},
        {"type": "HelpingInstructions", "fields": {
            "instructions": HINTS[n], "instructionText": ref(oid + "Text", "Text")}}],
        # Under the health bar's row, right of the minimap.
        children=[image(oid + "Frame", "#000000a0", pos=(0, -140), size=(760, 44),
                        anchor=(0.5, 1), active=False, children=[
                            text(oid + "Text", "", size=(740, 40), font=20,
                                 color="#ffe9a8ff")])])


def marker(oid, color):
    # Every story marker shows where to go next: it points from any distance.
    return obj(oid, "MinimapIcon", components=[{"type": "MinimapMarker", "fields": {
        "color": color, "pointer": True}}])


def pad(color, size):
    return {"type": "MeshRenderer", "fields": {"overrideColor": True,
        "shape": "Cylinder", "size": [size[0], 0.05, size[2]], "center": [0, 0.05, 0],
        "color": color}}


def zone(oid, name, tag, centre, size, fields=None, active=True, children=None, extra=None):
    """A mission zone (CheckTriggers) with a trigger box rising from its origin."""
    comps = [{"type": "BoxCollider", "fields": {"size": list(size), "center": [0, size[1] / 2, 0],
                                                 "isTrigger": True}},
             {"type": "CheckTriggers", "fields": fields or {}}] + (extra or [])
    return obj(oid, name, tag=tag, layer=city.IGNORE_RAYCAST_LAYER, position=list(centre),
               active=active, components=comps, children=children)


# --- level 1: "Meet Marco in Old Town." ----------------------------------------------------
# The player starts on the street x = -148 at z = 120 facing south. Marco waits at z = 108
# (the friend point); the firing zone covers the crossing at z = 74, and the two gunmen wait
# west of it in the cross street, out of sight until the player reaches the corner.
# The cutscene is staged at the Old Town crossing north of the start (z = 148).

L1_X = city.street_line(1)          # -148
L1_CROSS = city.street_line(4)      # 74
STAGE = (L1_X, city.street_line(5))  # (-148, 148)


def opening_cutscene():
    sx, sz = STAGE
    hero = "l1cutHero"
    fight = obj("l1cutFight", "FightingScene", active=False, components=[
        {"type": "FightingScene", "fields": {
            "gangsters": [ref("l1cutGang1", "Animator"), ref("l1cutGang2", "Animator")],
            "player": ref(hero, "Animator"), "companion": ref("l1cutDanny", "Animator"),
            "Canvas": ref("l1cutFightFade")}}], children=[
        figure(hero, "Hero", (sx, city.CURB, sz - 2), 0, "#3a6ea5ff"),
        obj("l1cutDannyRun", "DannyRun", position=[sx + 1.5, 0, sz - 3], components=[
            mover((10, 0, -14), 6)], children=[
            figure("l1cutDanny", "Danny", (0, city.CURB, 0), 150, "#6a8a3aff")]),
        figure("l1cutGang1", "Gangster", (sx - 2.5, city.CURB, sz + 2), 160, "#8a2a2aff"),
        figure("l1cutGang2", "Gangster", (sx + 2.5, city.CURB, sz + 2.5), 200, "#7a2a4aff"),
        shot_camera("l1cutFightCam", (sx + 7, 2.2, sz - 8), hero + "Eye", travel=(-3, 0.6, 3), duration=9),
        caption("l1cutFightCaption", CAPTIONS["fight"]),
        fade("l1cutFightFade"),
    ])
    police_cars = [car("l1cutPolice1", "PoliceCar", (-1.8, 0, -30), 0, "#f2f2f2ff",
                       "#1c2e6bff", siren=True),
                   car("l1cutPolice2", "PoliceCar", (1.8, 0, -40), 0, "#f2f2f2ff",
                       "#1c2e6bff", siren=True)]
    police = obj("l1cutPolice", "PoliceScene", position=[sx, 0, sz], active=False, components=[
        {"type": "PoliceScene", "fields": {
            "policeCars": [ref("l1cutPolice1"), ref("l1cutPolice2")],
            "camera": ref("l1cutPoliceCam", "CutsceneMove"),
            "fadeout": ref("l1cutPoliceFade")}}], children=police_cars + [
        # Held on the first car for a second as the chase comes on, then following it.
        shot_camera("l1cutPoliceCam", (5, 1.2, -4), "l1cutPolice1", travel=(0, 1.5, 2), duration=6,
                    held_at=(-1.8, 0.8, -30)),
        caption("l1cutPoliceCaption", CAPTIONS["police"]),
        fade("l1cutPoliceFade"),
    ])
    arrest = obj("l1cutArrest", "ArrestScene", active=False, components=[
        {"type": "ArrestScene", "fields": {"fadeout": ref("l1cutArrestFade")}}], children=[
        car("l1cutArrestCar", "PoliceCar", (sx + 4, 0, sz - 8), 90, "#f2f2f2ff", "#1c2e6bff",
            siren=True),
        figure("l1cutArrestHero", "Hero", (sx, city.CURB, sz - 6), 90, "#3a6ea5ff"),
        figure("l1cutCop1", "Police", (sx - 1, city.CURB, sz - 6.5), 90, "#1c2e6bff"),
        figure("l1cutCop2", "Police", (sx + 1.6, city.CURB, sz - 5), 250, "#1c2e6bff"),
        shot_camera("l1cutArrestCam", (sx - 6, 1.7, sz - 12), "l1cutArrestHeroEye",
                    travel=(2, -0.3, 2), duration=5),
        caption("l1cutArrestCaption", CAPTIONS["arrest"]),
        fade("l1cutArrestFade"),
    ])
    last = obj("l1cutLast", "LastScene", active=False, components=[
        {"type": "LastScene", "fields": {"Dialogs": ref("l1cutDialogs")}}], children=[
        figure("l1cutFreeHero", "Hero", (sx, city.CURB, sz - 10), 200, "#3a6ea5ff"),
        figure("l1cutKane", "Police", (sx + 1.2, city.CURB, sz - 11.5), 20, "#1c2e6bff"),
        shot_camera("l1cutLastCam", (sx + 3.5, 1.7, sz - 16), "l1cutFreeHeroEye",
                    travel=(-1, 0, 1.5), duration=12),
        caption("l1cutLastCaption", CAPTIONS["last"]),
        obj("l1cutDialogs", "Dialogs", active=False, components=[
            {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                           "sizeDelta": [0, 0]}},
            {"type": "Canvas", "fields": {"sortingOrder": 26}}], children=[
            # Above the lower letterbox bar and the caption typed in it.
            dialog_panel("l1cutDialog", "StoryDialog", [0], active=True, bottom=LETTERBOX + 6,
                         canvases={
                "headerButtonsCanvas": ref("/hud", "CanvasGroup"),
                "minimapCanvas": ref("/hud", "CanvasGroup")}),
        ]),
    ])
    bars = obj("l1cutBars", "Letterbox", components=[
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": 23}}], children=[
        image("l1cutBarTop", "#000000ff", anchor=(0, 1), anchor_max=(1, 1), size=(0, LETTERBOX),
              extra_fields={"raycastTarget": False}),
        image("l1cutBarBottom", "#000000ff", anchor=(0, 0), anchor_max=(1, 0), size=(0, LETTERBOX),
              extra_fields={"raycastTarget": False}),
        button("l1cutSkip", "Skip", "l1cutscene", "Skip", pos=(-110, -45), size=(160, 50),
               anchor=(1, 1), component="ManageCutsene", color="#444a55ff"),
    ])
    # The bars' rectangles hug their edges: pin their pivots there.
    for b, pivot in ((bars["children"][0], [0.5, 1]), (bars["children"][1], [0.5, 0])):
        b["components"][0]["fields"]["pivot"] = pivot
    # The skip button shows only while the staged scenes run.
    bars["children"][2]["active"] = False
    return obj("l1cutscene", "OpeningCutscene", components=[
        {"type": "ManageCutsene", "fields": {
            "FightScene": ref("l1cutFight"), "PoliceScene": ref("l1cutPolice"),
            "ArrestScene": ref("l1cutArrest"), "LastScene": ref("l1cutLast"),
            "fadeout": ref("l1cutFade"), "canvases": [ref("/hud", "CanvasGroup")],
            "ToEnable": [ref("/playerHud"), ref("tutorial")],
            "PlayerCam": ref("/playerCamera", "Camera"), "SkipBtn": ref("l1cutSkip"),
            "letterbox": ref("l1cutBars")}}],
        children=[fight, police, arrest, last, bars, fade("l1cutFade")])


def tutorial():
    steps = [image(f"tutorialStep{k + 1}", "#00000000", pos=(0, 140), size=(720, 60),
                   active=False, children=[
        text(f"tutorialStep{k + 1}Text", line, size=(700, 56), font=24, color="#ffffffff")])
        for k, line in enumerate(TUTORIAL)]
    panel = image("tutorialPanel", "#12305ad8", pos=(0, 150), size=(760, 110), active=False,
                  children=[text("tutorialTitle", "Training", pos=(0, 34), size=(300, 30),
                                 font=20, bold=True, color="#9fd0ffff")])
    return obj("tutorial", "Tutorial", active=False, components=[
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": 4}},
        {"type": "GameTutorial", "fields": {
            "Instruction": [ref(s["id"]) for s in steps], "MsgPanel": ref("tutorialPanel")}},
        missions.objective("tutorial")],
        children=[panel] + steps)


def level1():
    x, cross = L1_X, L1_CROSS
    out = [
        opening_cutscene(),
        tutorial(),
        hint_panel(1, active=False),
        # Marco, on the way: the friend point opens the story dialog.
        obj("friendPoint", "part1", layer=city.IGNORE_RAYCAST_LAYER, position=[x, 0, 108],
            components=[{"type": "BoxCollider", "fields": {
                "size": [14, 3, 3], "center": [0, 1.5, 0], "isTrigger": True}},
                pad("#ffd16680", (3, 0, 3)), {"type": "FriendPoint"}],
            children=[figure("marco", "Marco", (3.5, city.CURB, 0), 270, "#c08a30ff"),
                      marker("friendMarker", [1, 0.8, 0.3, 1])]),
        # The whole crossing, kerb to kerb: the gunmen down the cross street are seen from
        # anywhere in it.
        missions.firing_zone(1, (x, 0, cross), (18, 3, 18)),
    ]
    if missions.have(missions.STATIONARY):
        tpl = "templates/" + missions.STATIONARY
        out += missions.gunman("l1gunman1", "Gunman1", (x - 26, 0, cross + 2), 90, tpl)
        out += missions.gunman("l1gunman2", "Gunman2", (x - 31, 0, cross - 3), 90, tpl)
    return out


# --- level 3: "Hit the bank." --------------------------------------------------------------
# The player starts on the street x = 0 at z = 40 facing south; the bank's block (2, 2) lies
# west of that street, its plaza open to the east between the annex and the bank. The finish
# point spans the street before the plaza, the guards stand in the plaza, the cash machine
# stands by the bank's door.

def level3():
    i, j = city.BANK_BLOCK
    cx, cz = city.block_centre(i), city.block_centre(j)  # -37, -37
    street = city.street_line(3)  # 0
    y = city.CURB
    atm = (cx + 8, y, cz + 4.2)
    out = [
        hint_panel(3),
        # Across the street and both sidewalks: nobody reaches the plaza without passing it.
        missions.finish_point(3, (street, 0, cz + 14), (city.STREET + 2 * city.SIDEWALK + 2, 3, 4),
                              group="bankStrip"),
        # The plaza's mouth and the street before it, from where the guards are seen.
        missions.firing_zone(3, (street - 2.5, y, cz), (23, 3, 24)),
        zone("atmZone", "CashMachineTrigger", "atm", atm, (3, 2.5, 2.4), active=False,
             fields={"ATMCutScene": ref("atmCutscene")}, extra=[missions.objective("zone")],
             children=[obj("atmSparkle", "Sparkle", position=[0, 1.2, 0], components=[
                 {"type": "ParticleSystem", "fields": {
                     "loop": True, "playOnAwake": True, "emissionRate": 14,
                     "startLifetime": 1.2, "startSpeed": 0.8, "startSize": 0.12,
                     "startColor": [0.4, 1.0, 0.5, 1.0], "shapeRadius": 0.6,
                     "gravityModifier": -0.1, "maxParticles": 40, "fadeOut": True}}]),
                 marker("atmMarker", [0.3, 1, 0.5, 1])]),
        obj("atmCutscene", "ATMCutscene", active=False, children=[
            shot_camera("atmCam", (atm[0] + 4, 2.2, atm[2] - 6), "atmFigureEye",
                        travel=(-1, 0.3, 1.5), duration=2),
            figure("atmFigure", "Hero", (atm[0], y, atm[2] - 1.2), 0, "#3a6ea5ff"),
            caption("atmCaption", "The cash machine pays out at last."),
        ]),
    ]
    if missions.have(missions.STATIONARY):
        tpl = "templates/" + missions.STATIONARY
        guard = [missions.in_group("guards")]
        out += missions.gunman("l3guard1", "BankGuard1", (cx + 12, y, cz - 2), 90, tpl, extra=guard)
        out += missions.gunman("l3guard2", "BankGuard2", (cx + 4, y, cz + 2), 90, tpl, extra=guard)
    return out


# --- level 4: "Find the gangsters." --------------------------------------------------------
# The player starts at the crossing (74, 74) facing south. The meeting zone lies down the
# street x = 74; its dialog ends with a short cutscene of the gangsters, who then appear at
# the next crossing (74, 0) and move about it; the last one down leaves the bag there.

def level4():
    x = city.street_line(4)  # 74
    cross = city.street_line(3)  # 0
    meet = 44
    gang = []
    if missions.have(missions.MOVING):
        tpl = "templates/" + missions.MOVING
        spots = [(-4, 14), (4, 12), (-3, 6), (5, 4)]
        for k, (dx, dz) in enumerate(spots, start=1):
            px, pz = x + dx, cross + dz
            gang += missions.gunman(
                f"l4gang{k}", f"Gangster{k}", (px, 0, pz), 0, tpl,
                routes=[[(px, 0, pz - 3), (px + 2, 0, pz - 1)],
                        [(px - 2, 0, pz + 2), (px, 0, pz + 4)],
                        [(px + 1, 0, pz - 4), (px - 1, 0, pz)]],
                extra=[missions.in_group("gangsters")])
    return [
        hint_panel(4),
        # From the meeting down to the crossing the gangsters hold: the street between is
        # in their sight.
        missions.firing_zone(4, (x, 0, (meet + 2) / 2), (18, 3, meet - 2)),
        obj("l4meeting", "Meeting", children=[
            zone("gangstersZone", "GangstersTrigger", "gangsters", (x, 0, meet), (14, 3, 3),
                 fields={"Dilaogsystem": ref("/" + DIALOG),
                         "GangstersCutscene": ref("l4gangCutscene"),
                         "Gangsters": ref("l4gangsters")},
                 children=[marker("gangstersMarker", [1, 0.4, 0.8, 1])]),
            figure("l4marco", "Marco", (x + 4, city.CURB, meet - 1), 270, "#c08a30ff"),
        ]),
        obj("l4gangCutscene", "GangstersCutscene", active=False, children=[
            shot_camera("l4gangCam", (x + 8, 3, cross + 24), "l4gangLook",
                        travel=(-2, -0.5, -4), duration=3),
            obj("l4gangLook", "LookPoint", position=[x, 1.2, cross + 9]),
            figure("l4gangFig1", "Gangster", (x - 4, city.CURB, cross + 14), 0, "#8a2a2aff"),
            figure("l4gangFig2", "Gangster", (x + 4, city.CURB, cross + 12), 0, "#7a2a4aff"),
            figure("l4gangFig3", "Gangster", (x - 3, city.CURB, cross + 6), 0, "#8a2a2aff"),
            figure("l4gangFig4", "Gangster", (x + 5, city.CURB, cross + 4), 0, "#7a2a4aff"),
            caption("l4gangCaption", "Four of them. And the bag."),
        ]),
        obj("l4gangsters", "Gangsters", active=False, children=gang),
        obj("l4bag", "Bag", layer=city.IGNORE_RAYCAST_LAYER, active=False,
            position=[x, 0, cross + 8], components=[
                {"type": "BoxCollider", "fields": {"size": [2.5, 2, 2.5], "center": [0, 1, 0],
                                                    "isTrigger": True}},
                {"type": "BagPosition"}, missions.objective("bag"),
                {"type": "MeshRenderer", "fields": {"overrideColor": True,
                "shape": "Box", "size": [0.6, 0.35, 0.35],
                                                     "center": [0, 0.35, 0],
                                                     "color": "#4a3a20ff"}}],
            children=[marker("bagMarker", [1, 1, 0.3, 1])]),
    ]


# --- level 6: "Make the drop." ---------------------------------------------------------------
# Past the guards of the warehouse street x = 148 the boss waits south of its crossing. His
# zone opens story 1; at its end he hands over the bag (it leaves the ground and shows on the
# HUD) and the drop point lights up west along the street z = -74: walking into it wins.

L6_X = city.street_line(5)       # 148
L6_CROSS = city.street_line(2)   # -74
L6_DROP = (city.street_line(4) + 12, 0, L6_CROSS)  # (86, 0, -74)


def level6():
    x, cross = L6_X, L6_CROSS
    boss_at = (x, 0, cross - 18)
    return [
        hint_panel(6),
        zone("bossZone", "BossTrigger", "Boss", boss_at, (12, 3, 4),
             fields={"Dilaogsystem": ref("/" + DIALOG), "DrugsBag": ref("l6bag"),
                     "DrugsBagPlayer": ref("/" + CARRIED_BAG), "dropPos": ref("l6drop")},
             children=[marker("bossMarker", [1, 0.3, 0.3, 1])]),
        figure("l6boss", BOSS, (x + 3, city.CURB, boss_at[2] - 4), 0, "#2a2a2aff"),
        obj("l6bag", "DrugBag", position=[x + 1.5, city.CURB, boss_at[2] - 3.5], components=[
            {"type": "MeshRenderer", "fields": {"overrideColor": True, "shape": "Box",
                                                 "size": [0.6, 0.35, 0.35],
                                                 "center": [0, 0.18, 0], "color": "#4a3a20ff"}}]),
        obj("l6drop", "DropPoint", active=False, children=[
            zone("dropZone", "DropTrigger", "drop", L6_DROP, (6, 3, 6),
                 extra=[pad([1, 0.85, 0.2, 0.6], (6, 3, 6)), missions.objective("zone")],
                 children=[marker("dropMarker", [1, 0.85, 0.2, 1])]),
        ]),
    ]


LEVELS = {1: level1, 3: level3, 4: level4, 6: level6}

# The cash machine opens once both guards are down and the bank's strip was reached, in
# either order; the bag once every gangster is down.
REVEALS = {3: [missions.reveal(["guards", "bankStrip"], show=["atmZone"])],
           4: [missions.reveal(["gangsters"], show=["l4bag"])]}


def reveals(n):
    return REVEALS.get(n, [])


# --- the gameplay scene's hooks ---------------------------------------------------------------

def level_children(n):
    if n in LEVELS:
        return LEVELS[n]()
    return [hint_panel(n)]


def roots():
    write_portraits()
    return [obj("storyHud", "StoryHud", components=[
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": 8}}], children=[
        # Pauses the game while it is open: the friend point and the mission zones open it.
        # Its box lies over the player's buttons and weapon: they go while it is open.
        dialog_panel(DIALOG, "InstructionDialog2", [1, 2, 3], opening=3, pauses=True, canvases={
            "headerButtonsCanvas": ref("hud", "CanvasGroup"),
            "minimapCanvas": ref("hud", "CanvasGroup"), "hides": [ref("playerHud")]}),
        image(CARRIED_BAG, "#000000a0", pos=(-150, 120), size=(220, 44), anchor=(1, 0),
              active=False, children=[text("carriedBagText", "Carrying the bag", size=(210, 40),
                                           font=20, color="#ffd84aff")]),
    ])]


def controller_fields():
    return {"HelpingIns": ref("level1/hints1"), "storyDialog": ref(DIALOG)}


def player_components():
    return [{"type": "VehicleEnter", "fields": {"myDialogSystem": ref(DIALOG)}},
            {"type": "TutorialControls", "fields": {"tutorial": ref("level1/tutorial")}}]
