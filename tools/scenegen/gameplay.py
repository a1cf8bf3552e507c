#!/usr/bin/env python3
"""Generates data/scenes/gameplay.json: the level controller, its HUD and panels, the player
and the ten level records; each level's content goes to data/levels/level<n>.json and the
city to data/levels/city.json, instanced by the scene. Run from the repository root (or use
`make scenes`); commit the output."""

import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ui import button, canvas, full_panel, image, music, obj, rect, ref, text, write  # noqa: E402

# (objective count, one-line objective, briefing, spawn point)
LEVELS = [
    (3, "Meet Marco in Old Town.",
     "Marco waits in Old Town. Learn to move, aim and shoot, then deal with the two gunmen.",
     (-148, 0, 120)),
    (5, "Drive to the docks and take the bag.",
     "Take your car to the docks. Three gunmen guard the bag: take them down and grab it.",
     (-74, 0, -40)),
    (4, "Hit the bank.",
     "Drive to the bank, deal with the guards and reach the cash machine.",
     (0, 0, 40)),
    (5, "Find the gangsters.",
     "Someone in the city knows where the gangsters hide. Find them and take the bag.",
     (74, 0, 74)),
    (6, "Sniper on the roof.",
     "Gunmen hold the rooftops and the street. Clear the way and reach the meeting point on foot.",
     (-100, 0, 148)),
    (1, "Make the drop.",
     "Slip past the guards at the warehouses, meet the boss and make the drop.",
     (148, 0, 0)),
    (1, "Bike chase.",
     "Take the bike and ride the ring road. Keep moving past the turret posts.",
     (-222, 0, 100)),
    (6, "The ambush.",
     "Follow the armoured van, survive the ambush and park a car at the drop zone.",
     (0, 0, -74)),
    (8, "Clean the docks.",
     "A squad of agents holds the docks. Take down every one of them.",
     (0, 0, -148)),
    (6, "The boss.",
     "The boss waits in the warehouse with his guards. End this.",
     (148, 0, 0)),
]

# Facing of the player at each spawn point (degrees about the vertical; 0 looks north, +z),
# towards the level's first goal.
SPAWN_YAW = {1: 180, 2: 180, 3: 180, 4: 180, 5: 90, 6: 180, 7: 180, 8: 180, 9: 90, 10: 180}

# What sets each level apart, as data the game reads (no level numbers in the code):
# the hit points of its gunmen that show a health bar; its turret posts firing whenever the
# player is in their zone; the bike camera on the bike; an opening cutscene before the
# briefing; "Next" back to level selection; the final level.
ENEMY_HEALTH = {1: 30, 2: 50, 3: 50}  # every later level: 70
LATE_ENEMY_HEALTH = 70
TURRETS_FIRE_IN_ZONE = {7, 9, 10}
BIKE_CAMERA_ON_BIKE = {7}
OPENING_CUTSCENE = {1}
BACK_TO_SELECTION = {3, 6, 9}
FINAL_LEVEL = 10

HINTS = {
    3: "Take cover behind the cars when the guards open fire.",
    5: "Enemies are on the roofs: hold Aim to pick them off.",
    7: "Keep moving: the posts and the car behind you shoot at the bike.",
    10: "The rocket launcher makes short work of the boss.",
}

GC = "gameController"

# Parts of the scene kept in modules of their own, each optional. A module may offer:
#   roots() -> list of root objects to add to the scene
#   level_children(n) -> list of objects to put under Level<n> (its mission content)
#   controller_fields() -> dict of extra LevelManager fields
#   reveals(n) -> list of level n's reveals: {"when": [groups], "show": [refs], "hide": [refs]}
#   level_route(n) -> level n's route, the steps a player takes in order (missions.step); the
#       module that builds a level's vehicles or mission writes its whole route
#   player() -> the player root (id "player"), replacing the placeholder below
#   player_components() -> components to put on the player root (fields of a component the
#       root already has are merged into it)
#   pause_children() -> objects to add to the pause panel (its buttons)
PART_MODULES = ("player_rig", "city", "store", "missions", "ambience", "settings_panel", "story", "life",
                "vehicles", "bikes")


def parts():
    return [importlib.import_module(m) for m in PART_MODULES
            if os.path.exists(os.path.join(HERE, m + ".py"))]


def from_parts(hook, *args):
    out = []
    for m in parts():
        if hasattr(m, hook):
            out.append(getattr(m, hook)(*args))
    return out


def level_file(n):
    """Name of level n's file as a template (data/levels/level<n>.json)."""
    return f"levels/level{n}"


def level_objects():
    """Writes each level's content to its own file and instances it as Level<n> under
    Levels. Inside a level file its objects' ids are its own; the scene names them
    "level<n>/<id>", and the level names scene objects "/<id>"."""
    roots = []
    for n, (_, _, _, spawn) in enumerate(LEVELS, start=1):
        content = [c for part in from_parts("level_children", n) for c in part]
        root = obj(f"level{n}", f"Level{n}", active=False, components=level_components(n), children=[
            obj(f"spawn{n}", f"SpawnPoint{n}", position=list(spawn),
                rotation=[0, SPAWN_YAW.get(n, 0), 0]),
        ] + content)
        write(os.path.join("data", level_file(n) + ".json"), {"objects": [root]})
        roots.append({"id": f"level{n}", "name": f"Level{n}", "template": level_file(n)})
    return obj("levels", "Levels", children=roots)


def level_components(n):
    """The level's rules, and its route when a module gives one (without a route the level
    is played by fighting whoever is there and walking to what it still counts)."""
    steps = [s for part in from_parts("level_route", n) for s in part]
    return [level_rules(n)] + ([{"type": "LevelRoute", "fields": {"steps": steps}}] if steps else [])


def level_rules(n):
    """The level's rules on its root: its tuning, and the reveals its content modules give
    (`reveals(n)`: objects shown once groups of objectives are done)."""
    fields = {"enemyHealth": ENEMY_HEALTH.get(n, LATE_ENEMY_HEALTH),
              "turretsFireInZone": n in TURRETS_FIRE_IN_ZONE,
              "bikeCameraFollowsBike": n in BIKE_CAMERA_ON_BIKE,
              "reveals": [r for part in from_parts("reveals", n) for r in part]}
    return {"type": "LevelRules", "fields": fields}


def records():
    out = []
    for n, (objective, line, _, _) in enumerate(LEVELS, start=1):
        r = {"Level_Object": ref(f"level{n}"), "Spawn_Point": ref(f"level{n}/spawn{n}"),
             "Objective": objective, "Level_Time": 0,
             "WholeInstruction": ref(f"briefing{n}"), "Instruction": line,
             "OpeningCutscene": n in OPENING_CUTSCENE, "BackToSelection": n in BACK_TO_SELECTION,
             "FinalLevel": n == FINAL_LEVEL}
        if n in HINTS:
            r["FailedInfo"] = ref(f"hint{n}")
        out.append(r)
    return out


def hud():
    # The group lets a cutscene fade the whole HUD out and a dialog bring it back.
    return with_group(canvas("hud", 0, [
        image("instructionPanel", "#000000a0", pos=(0, -40), size=(760, 56), anchor=(0.5, 1),
              active=False, children=[text("instructionText", "", size=(740, 50), font=22)]),
        text("timer", "00:00", pos=(-90, -30), size=(160, 40), font=28, anchor=(1, 1), bold=True),
        text("coins", "$ 0", pos=(110, -30), size=(200, 40), font=24, anchor=(0, 1)),
        # The fill stretches from the left edge to the value over a dark track.
        obj("healthBar", "HealthBar", components=[
            {"type": "UIRect", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
                                           "anchoredPosition": [160, -80], "sizeDelta": [260, 22]}},
            {"type": "Image", "fields": {"color": "#000000a0", "raycastTarget": False}},
            {"type": "Slider", "fields": {"minValue": 0, "maxValue": 100, "value": 100,
                                           "interactable": False,
                                           "fillRect": ref("healthFill", "UIRect")}}],
            children=[image("healthFill", "#d03030ff", anchor=(0, 0), anchor_max=(1, 1),
                            size=(0, 0), extra_fields={"raycastTarget": False}),
                      # The revive's grace: the bar glows blue while no hit hurts.
                      image("healthGuard", "#7cc8ffd8", anchor=(0, 0), anchor_max=(1, 1),
                            size=(0, 0), active=False, extra_fields={"raycastTarget": False})]),
        shows(button("pauseButton", "II", GC, "PauseGame", pos=(-40, -80), size=(56, 56),
                     anchor=(1, 1)), "pausePanel", True),
        hit_flash(),
        # Follows whatever carries the "Player" tag: the player on foot or his vehicle. Near
        # enough to read the streets; goals beyond it point from the rim.
        obj("minimap", "Minimap", components=[
            {"type": "UIRect", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
                                           "anchoredPosition": [130, -220], "sizeDelta": [200, 200]}},
            {"type": "MinimapView", "fields": {"color": "#10182090", "range": 80,
                                                "markerSize": 12}}]),
    ]))


def with_group(o):
    o["components"].append({"type": "CanvasGroup", "fields": {"alpha": 1}})
    return o


# The hit warning: red strips along the four screen edges, shown by HitFlash.
FLASH_EDGE = 70
FLASH_COLOR = "#e01010c0"


def hit_flash():
    e = FLASH_EDGE
    edges = [("Top", (0, 1), (1, 1), (0, e), (0.5, 1)), ("Bottom", (0, 0), (1, 0), (0, e), (0.5, 0)),
             ("Left", (0, 0), (0, 1), (e, 0), (0, 0.5)), ("Right", (1, 0), (1, 1), (e, 0), (1, 0.5))]
    strips = [obj(f"hitFlash{side}", components=[
        rect(lo, hi, size=size, pivot=pivot),
        {"type": "Image", "fields": {"color": FLASH_COLOR, "raycastTarget": False}}])
        for side, lo, hi, size, pivot in edges]
    return obj("hitFlash", "HitFlash", components=[
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "sizeDelta": [0, 0]}},
        {"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": False,
                                            "blocksRaycasts": False}},
        {"type": "HitFlash", "fields": {"flash": ref("hitFlash", "CanvasGroup"),
                                         "player": ref("player", "playercontroller")}}],
        children=strips)


def shows(btn, panel, on):
    """The button also shows (or hides) `panel`: the controller's pause and resume only
    stop and start the game, the panel is the scene's."""
    btn["components"][-1]["fields"]["onClick"].append(
        {"target": ref(panel), "method": "SetActive", "component": "GameObject",
         "argKind": "Bool", "boolArg": on})
    return btn


def briefing_go(n):
    """The briefing's Go, marked with its level so the code finds it by type, not by name."""
    btn = button(f"briefing{n}Go", "Go", GC, "HideInstruction", pos=(0, -120))
    btn["components"].append({"type": "BriefingGo", "fields": {"level": n}})
    return btn


def panels():
    briefings = []
    for n, (_, line, brief, _) in enumerate(LEVELS, start=1):
        briefings.append(full_panel(f"briefing{n}", "#000000d8", [
            text(f"briefing{n}Title", f"Level {n}", pos=(0, 160), font=40, bold=True),
            text(f"briefing{n}Line", line, pos=(0, 90), size=(900, 40), font=28),
            text(f"briefing{n}Text", brief, pos=(0, 20), size=(900, 90), font=22),
            briefing_go(n),
        ]))
    # Below the failure panel's buttons, which stay in sight and in reach.
    hints = [image(f"hint{n}", "#000000e0", pos=(0, -245), size=(1000, 220), active=False, children=[
        text(f"hint{n}Text", t, pos=(0, 40), size=(900, 60), font=26),
        button(f"hint{n}Close", "OK", f"hint{n}", "SetActive", component="GameObject",
               arg=("Bool", False), pos=(0, -80)),
    ]) for n, t in HINTS.items()]
    return canvas("panels", 10, briefings + [
        full_panel("pausePanel", "#000000c0", [
            text("pauseTitle", "Paused", pos=(0, 120), font=40, bold=True),
            shows(button("resumeButton", "Resume", GC, "ResumeGame", pos=(0, 20)), "pausePanel",
                  False),
            button("pauseMenuButton", "Main menu", GC, "MainMenu", pos=(0, -60)),
        ] + [c for part in from_parts("pause_children") for c in part]),
        full_panel("levelComplete", "#0a2a12e8", [
            text("completeTitle", "Level complete", pos=(0, 200), font=44, bold=True),
            text("healthBonusLabel", "Health bonus", pos=(-120, 100), size=(240, 40)),
            text("healthBonus", "0", pos=(140, 100), size=(200, 40), bold=True),
            text("timeBonusLabel", "Time bonus", pos=(-120, 50), size=(240, 40)),
            text("timeBonus", "0", pos=(140, 50), size=(200, 40), bold=True),
            text("headBonusLabel", "Head shots", pos=(-120, 0), size=(240, 40)),
            text("headShootBonus", "0", pos=(140, 0), size=(200, 40), bold=True),
            button("nextButton", "Next", GC, "NextLevel", pos=(0, -100)),
            button("completeMenuButton", "Main menu", GC, "MainMenu", pos=(0, -170)),
        ]),
        full_panel("finalComplete", "#2a220ae8", [
            text("finalTitle", "The city is yours", pos=(0, 200), font=44, bold=True),
            text("finalHealthBonusLabel", "Health bonus", pos=(-120, 100), size=(240, 40)),
            text("finalHealthBonus", "0", pos=(140, 100), size=(200, 40), bold=True),
            text("finalTimeBonusLabel", "Time bonus", pos=(-120, 50), size=(240, 40)),
            text("finalTimeBonus", "0", pos=(140, 50), size=(200, 40), bold=True),
            text("finalHeadBonusLabel", "Head shots", pos=(-120, 0), size=(240, 40)),
            text("finalHeadShootBonus", "0", pos=(140, 0), size=(200, 40), bold=True),
            button("finalNextButton", "Levels", GC, "NextLevel", pos=(0, -100)),
        ]),
        full_panel("levelFailed", "#2a0a0ae8", [
            text("failedTitle", "Mission failed", pos=(0, 180), font=44, bold=True),
            button("retryButton", "Retry", GC, "RetryLevel", pos=(0, 40)),
            button("hintButton", "Hint", GC, "FailedInformation", pos=(0, -30)),
            button("failedMenuButton", "Main menu", GC, "MainMenu", pos=(0, -100)),
        ]),
        full_panel("retrive", "#000000d0", [
            text("reviveTitle", "Revive?", pos=(0, 140), font=40, bold=True),
            text("totalRevive", "0", pos=(0, 80), font=28),
            button("reviveButton", "Use a potion", GC, "retriveup", pos=(0, 0)),
            button("noReviveButton", "No thanks", GC, "LevelFailedMethod", pos=(0, -70)),
        ]),
    ] + hints + [
        full_panel("loadingScreen", "#101018ff", [
            text("loadingText", "Loading...", pos=(0, 40), font=32),
            image("fillBar", "#e0b020ff", pos=(0, -30), size=(600, 20),
                  extra_fields={"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}),
        ]),
    ])


def sound(oid, name, asset, loop=False, play_on_awake=True, active=False):
    return obj(oid, name, active=active, components=[
        {"type": "AudioSource", "fields": {"clip": {"asset": asset}, "loop": loop,
                                            "playOnAwake": play_on_awake}}])


def controller():
    fields = {
        "Player_Main": ref("player"),
        "LevelComplete": ref("levelComplete"), "FinalComplete": ref("finalComplete"),
        "LevelFailed": ref("levelFailed"),
        "Instruction_Panel": ref("instructionPanel"), "LoadingScreen": ref("loadingScreen"),
        "Instruction_txt": ref("instructionText"), "Timer": ref("timer"),
        "HealthBonus": ref("healthBonus"), "TimeBonus": ref("timeBonus"),
        "HeadShootBonus": ref("headShootBonus"), "TotalBucks": ref("coins"),
        "helth": ref("healthBar"), "FillBar": ref("fillBar"),
        "LevelCompleteSFX": ref("levelCompleteSfx"), "LevelFailedSFX": ref("levelFailedSfx"),
        "retrive": ref("retrive"), "totalrevive": ref("totalRevive"),
        "coinsaudio": ref("coinsAudio"),
        "FinalHealthBonus": ref("finalHealthBonus"), "FinalTimeBonus": ref("finalTimeBonus"),
        "FinalHeadShootBonus": ref("finalHeadShootBonus"),
        "pauseButton": ref("pauseButton", "Button"), "resumeButton": ref("resumeButton", "Button"),
        "Levels": records(),
    }
    for extra in from_parts("controller_fields"):
        fields.update(extra)
    return obj(GC, "GameController", tag="GameController", components=[
        {"type": "LevelManager", "fields": fields}],
        children=[
            sound("levelCompleteSfx", "LevelCompleteSFX", "sounds/level_complete"),
            sound("levelFailedSfx", "LevelFailedSFX", "sounds/level_failed"),
            sound("coinsAudio", "CoinsAudio", "sounds/coins", loop=True, play_on_awake=False,
                  active=True),
        ])


def player():
    root = None
    for m in parts():
        if hasattr(m, "player"):
            root = m.player()
            break
    if root is None:
        root = obj("player", "playerController", tag="Player", position=[0, 0, 0],
                   components=[{"type": "Respawner"}])
    comps = root.setdefault("components", [])
    for extra in from_parts("player_components"):
        for c in extra:
            have = next((k for k in comps if k["type"] == c["type"]), None)
            if have:
                have.setdefault("fields", {}).update(c.get("fields", {}))
            else:
                comps.append(c)
    return root


def main():
    os.makedirs(os.path.join("data", "levels"), exist_ok=True)
    scene = {"name": "gameplay", "objects": [
        controller(),
        player(),
        level_objects(),
        hud(),
        panels(),
        music("levelMusic", "music/level"),
    ] + [r for part in from_parts("roots") for r in part]}
    write(os.path.join("data", "scenes", "gameplay.json"), scene)


if __name__ == "__main__":
    main()
