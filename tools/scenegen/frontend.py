#!/usr/bin/env python3
"""Generates the front-end scenes (build indices 0 to 3): data/scenes/loading.json,
mainmenu.json, levelselect.json and vehicleselect.json (the first two carry the icon-ad
strip; the main menu also the settings panel of settings_panel.py), the rewarded-video
placeholder data/templates/frontend/ad_placeholder.json and the settings panel's row template. Run from the repository root; commit the output."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ui import (add_to_manifest, canvas, full_panel, image, music, obj, rect, ref,  # noqa: E402
                text, write)
import settings_panel  # noqa: E402
import city  # noqa: E402
import vehicle_models  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))

TIPS = [
    "Tip: hold Aim before you fire. Shots from the hip spread wide.",
    "Tip: coins from fast, clean missions buy better guns in the Old Town gun shop.",
    "Tip: a car makes short work of the ring road. Press Enter beside one to take the wheel.",
    "Tip: head shots pay a bonus at the end of every mission.",
    "Tip: low on health? Break off, find cover and let the fight come to you.",
]

# (name on the card, one-line description, price in coins); vehicle 1 is owned from the start.
VEHICLES = [
    ("Compact", "A small city car. Nimble in the alleys of Old Town.", 0),
    ("Hot hatch", "A quick hatchback, fast on the straights of the ring road.", 3000),
    ("Sports bike", "The quickest way through traffic, if you can hold it.", 6000),
]

LEVEL_COUNT = 10

STAR_SPRITES = {"ui/star_on": (1.0, 0.8, 0.15), "ui/star_off": (0.35, 0.35, 0.4)}


def binding(target, method, component=None, kind=None, value=None):
    b = {"target": ref(target), "method": method}
    if component:
        b["component"] = component
    if kind:
        b["argKind"] = kind
        if kind == "Object":
            b["objectArg"] = ref(value)
        else:
            b[{"Int": "intArg", "Float": "floatArg", "String": "stringArg",
               "Bool": "boolArg"}[kind]] = value
    return b


def show(oid, active=True):
    return binding(oid, "SetActive", "GameObject", "Bool", active)


def btn(oid, label, bindings, pos=(0, 0), size=(240, 56), anchor=(0.5, 0.5), color="#2d6cdfff",
        first_children=None, active=True, name=None, font=22, extra=None, tag=None):
    """A button with any number of click bindings; `first_children` come before the label
    (a lock icon must be the first child of a level button)."""
    comps = [rect(anchor, pos=pos, size=size), {"type": "Image", "fields": {"color": color}},
             {"type": "Button", "fields": {"onClick": bindings}}] + (extra or [])
    children = (first_children or []) + [text(oid + "Label", label, size=size, font=font, bold=True)]
    return obj(oid, name, components=comps, children=children, active=active, tag=tag)


def dialog(oid, title, children, active=False, size=(640, 380), color="#1b1f2ef0"):
    """A centred box over a dimmed screen that blocks taps to what lies below."""
    return full_panel(oid, "#00000090", [
        image(oid + "Box", color, size=size, children=[
            text(oid + "Title", title, pos=(0, size[1] / 2 - 50), size=(size[0] - 40, 50), font=30,
                 bold=True)] + children)], active=active)


def ensure_sprites():
    """Adds the rating dialog's star pictures to the asset manifest (only those missing)."""
    add_to_manifest({key: {"type": "Sprite", "r": r, "g": g, "b": b, "a": 1.0}
                     for key, (r, g, b) in STAR_SPRITES.items()})


# --- the icon-ad strip --------------------------------------------------------------------------

# House ads of the local advertising service: (label, link). The game has no pages of its
# own on the web, so they open the documents it ships: who made it, what it is, its terms.
ICON_ADS = [
    ("Studio", "doc:CREDITS.md"),
    ("News", "doc:README.md"),
    ("Store", "doc:terms.html"),
]


def icon_ads():
    """Top left, clear of the title: small icons at first, larger cards once a level has been
    played in this run. IconAds activates its first child, so the large cards come first."""
    def icons(prefix, size, step, font):
        return [btn(f"{prefix}{i}", label,
                    [binding("iconAds", "ClickOnAd", "IconAds", "String", link)],
                    pos=(size[0] / 2 + step * i, -size[1] / 2), size=size, anchor=(0, 1),
                    font=font, color="#5f3dc4ff")
                for i, (label, link) in enumerate(ICON_ADS)]
    width = 3 * 130
    large = obj("largeIconAds", "LargeIconAds", active=False,
                components=[rect((0, 1), pos=(0, 0), size=(width, 100), pivot=(0, 1))],
                children=icons("largeIconAd", (120, 100), 130, 20))
    small = obj("smallIconAds", "SmallIconAds",
                components=[rect((0, 1), pos=(0, 0), size=(width, 60), pivot=(0, 1))],
                children=icons("smallIconAd", (60, 60), 70, 12))
    return obj("iconAds", "IconAds", components=[
        rect((0, 1), pos=(20, -20), size=(width, 100), pivot=(0, 1)),
        {"type": "IconAds", "fields": {"smalIconAds": ref("smallIconAds")}}],
        children=[large, small])


# --- scene 0: loading and consent -------------------------------------------------------------

def loading_scene():
    consent = obj("consent", "Consent", components=[
        rect((0, 0), (1, 1), size=(0, 0)),
        {"type": "ConsentScript", "fields": {"PrivacyPolicyLink": ""}}], children=[
        dialog("consentDialog", "Your data, your choice", [
            text("consentText",
                 "We show ads to keep the game free. May our ad partner use data from this "
                 "device to choose them? You can read how we handle data first.",
                 pos=(0, 50), size=(580, 120), font=20),
            btn("consentYes", "Yes",
                [binding("consent", "Yes", "ConsentScript"),
                 binding("loader", "StartDisclaimer", "AssetsLoadingScript")],
                pos=(-130, -60), size=(220, 56), color="#2f9e44ff"),
            btn("consentNo", "No",
                [binding("consent", "No", "ConsentScript"),
                 binding("loader", "StartDisclaimer", "AssetsLoadingScript")],
                pos=(130, -60), size=(220, 56), color="#868e96ff"),
            btn("consentPrivacy", "Privacy policy",
                [binding("consent", "openPrivacyPolicy", "ConsentScript")],
                pos=(-130, -140), size=(220, 44), font=18, color="#1b1f2e00"),
            btn("consentTerms", "Terms of use", [binding("consent", "openTermPolicy", "ConsentScript")],
                pos=(130, -140), size=(220, 44), font=18, color="#1b1f2e00"),
        ], size=(640, 400)),
    ])
    loader = obj("loader", "Loader", components=[
        {"type": "AssetsLoadingScript", "fields": {
            "Instructions": TIPS, "ShowText": ref("tipText"), "FillBar": ref("loadingFill")}}])
    screen = canvas("canvas", 0, [
        image("background", "#101422ff", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
        text("title", "DOWNTOWN", pos=(0, 160), size=(800, 90), font=64, bold=True),
        text("tipText", "", pos=(0, -120), size=(1000, 60), font=24),
        image("loadingBar", "#2a2f45ff", pos=(0, -200), size=(700, 24), children=[
            image("loadingFill", "#e0b020ff", size=(700, 24),
                  extra_fields={"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}),
        ]),
        btn("privacyButton", "Privacy", [binding("privacyButton", "PrivacyPolicy", "PrivacyScript")],
            pos=(-90, 40), size=(150, 40), anchor=(1, 0), font=16, color="#2a2f45ff",
            extra=[{"type": "PrivacyScript", "fields": {"PrivacyPolicyLink": ""}}]),
        btn("skipButton", "Skip", [binding("skipButton", "SplashBtn", "SplashScript")],
            pos=(90, 40), size=(150, 40), anchor=(0, 0), font=16, color="#2a2f45ff",
            extra=[{"type": "SplashScript"}]),
        consent,
    ])
    # The first-run set-up must run before anything reads the store.
    return {"name": "loading", "objects": [
        obj("firstRun", "FirstRun", components=[{"type": "LockInApps"}]), loader, screen]}


# --- scene 1: main menu -------------------------------------------------------------------------

def rate_dialog():
    stars = [image(f"star{n}", "#ffffffff", pos=(-160 + 80 * (n - 1), 0), size=(64, 64),
                   extra_fields={"sprite": {"asset": "ui/star_off"}}) for n in range(1, 6)]
    for n, s in enumerate(stars, start=1):
        s["components"].append({"type": "Button", "fields": {"onClick": [
            binding("rateDialog", "starCliked", "RateSystem", "Int", n)]}})
    close = [show("rateDialog", False), show("rateUsBox", True), show("thanksBox", False)]
    return obj("rateDialog", "RateDialog", active=False, components=[
        rect((0, 0), (1, 1), size=(0, 0)),
        {"type": "Image", "fields": {"color": "#00000090"}},
        {"type": "RateSystem", "fields": {
            "ClickedStar": {"asset": "ui/star_on"}, "UnclickedStar": {"asset": "ui/star_off"},
            "contentText": ref("rateContent"), "Stars": ref("stars"), "RateUsBox": ref("rateUsBox"),
            "ThanksBox": ref("thanksBox"), "SubmitButton": ref("rateSubmit")}}], children=[
        image("rateUsBox", "#1b1f2ef0", size=(640, 380), children=[
            text("rateContent", "", pos=(0, 130), size=(600, 50), font=30),
            text("rateAsk", "Tap a star to rate the game.", pos=(0, 80), size=(600, 40), font=20),
            obj("stars", "Stars", components=[rect(pos=(0, 0), size=(420, 70))], children=stars),
            btn("rateSubmit", "Submit", [binding("rateDialog", "RateUsSubmit", "RateSystem")],
                pos=(0, -100), active=False, color="#2f9e44ff"),
            btn("rateLater", "Later", close, pos=(250, 150), size=(110, 44), font=18,
                color="#868e96ff"),
        ]),
        image("thanksBox", "#1b1f2ef0", size=(640, 300), active=False, children=[
            text("thanksText", "Thank you for your rating!", pos=(0, 50), size=(600, 50), font=30,
                 bold=True),
            btn("thanksClose", "Close", close, pos=(0, -70)),
        ]),
    ])


# The story board's one story, typed line by line before level selection.
BOARD = [
    "Two years ago a street fight in Old Town ended with Ray in handcuffs.",
    "His friend Danny ran, and the crew that started it walked away.",
    "Today Ray is out, and the city has not waited for him.",
    "Find Marco. Find the crew. Take back what they took.",
]


def story_board():
    """Shown by Play; its last Next and its Skip go on to level selection."""
    sb = "storyBoard"
    panel = full_panel(sb, "#05070ef4", [
        text("storyBoardTitle", "The story so far", pos=(0, 200), size=(800, 60), font=40,
             bold=True, color="#ffd166ff"),
        text("storyBoardText", "", pos=(0, 40), size=(900, 160), font=28),
        btn("storyBoardNext", "Next", [binding(sb, "btnNext", "storyBoard")], pos=(130, -200),
            size=(220, 60)),
        btn("storyBoardSkip", "Skip", [binding(sb, "btnSkip", "storyBoard")], pos=(-130, -200),
            size=(220, 60), color="#555b66ff"),
    ])
    panel["components"].append({"type": "storyBoard", "fields": {
        "dialogStories": [{"instructions": BOARD}], "DialogText": ref("storyBoardText", "Text")}})
    return panel


# The streets behind the menu: the game's own city, circled slowly from above the central
# junction. Only the look is wanted, so it carries no navigation mesh.
BACKDROP = {"pivot": [0.0, 0.0, 0.0], "radius": 130.0, "height": 58.0, "degreesPerSecond": 2.5,
            "startAngle": 300.0}


def menu_backdrop():
    return [
        {"id": "menuCity", "name": "City", "template": city.CITY_FILE},
        obj("menuCamera", "MenuCamera", tag="MainCamera", components=[
            {"type": "Camera", "fields": {"fieldOfView": 55, "nearClipPlane": 0.5,
                                          "farClipPlane": 600}},
            {"type": "MenuFlyover", "fields": dict(BACKDROP)}]),
    ]


def mainmenu_scene():
    menu = obj("mainMenu", "MainMenu", components=[{"type": "MainMenu", "fields": {
        "RateUs": ref("rateDialog"), "ExitDialog": ref("exitDialog"),
        "SettingsPanel": ref(settings_panel.PANEL), "StoryBoard": ref("storyBoard")}}])
    mm = "mainMenu"
    screen = canvas("canvas", 0, [
        # A dark veil keeps the buttons readable over the moving city.
        image("background", "#0c101c66", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
        image("titleBand", "#0c101cb0", pos=(0, 220), size=(900, 110)),
        text("title", "DOWNTOWN", pos=(0, 220), size=(800, 90), font=64, bold=True),
        # Play tells the story first; the board goes on to level selection.
        btn("playButton", "Play", [show("storyBoard")], pos=(0, 100), size=(300, 70),
            font=30, color="#2f9e44ff"),
        btn("freeCoinsButton", "Free coins", [binding(mm, "FreeCoins", "MainMenu")], pos=(0, 20)),
        btn("settingsButton", "Settings", [show(settings_panel.PANEL)], pos=(0, -45)),
        btn("rateButton", "Rate us", [show("rateDialog")], pos=(0, -110)),
        btn("moreButton", "More games", [binding(mm, "MoreFunBtn", "MainMenu")], pos=(0, -175)),
        btn("storePageButton", "Store page", [binding(mm, "RateUsBtn", "MainMenu")], pos=(0, -240)),
        btn("privacyButton", "Privacy", [binding(mm, "PrivacyPolicy", "MainMenu")],
            pos=(-90, 40), size=(150, 40), anchor=(1, 0), font=16, color="#2a2f45ff"),
        btn("quitButton", "Quit", [show("exitDialog")], pos=(90, 40), size=(150, 40),
            anchor=(0, 0), font=16, color="#2a2f45ff"),
        icon_ads(),
    ])
    # The quit question comes last, so the back key can raise it over the rating dialog.
    dialogs = canvas("dialogs", 10, [
        rate_dialog(),
        dialog("exitDialog", "Leave the city?", [
            btn("exitYes", "Quit", [binding(mm, "Exit", "MainMenu")], pos=(-130, -60),
                size=(220, 56), color="#c92a2aff"),
            btn("exitNo", "Stay", [show("exitDialog", False)], pos=(130, -60), size=(220, 56)),
        ], size=(560, 300)),
        story_board(),
    ])
    # Over the menu, under the quit question.
    return {"name": "mainmenu",
            "objects": menu_backdrop() + [menu, screen, settings_panel.settings_canvas(5), dialogs,
                        music("menuMusic", "music/menu")]}


# --- scene 2: level selection -------------------------------------------------------------------

# The level icons sit in a horizontal strip inside a scroll view; the selector zone is fixed at
# the view's centre, so an icon dragged under it grows and shrinks again as it moves on.
ICON_SIZE = (150, 110)
ICON_STEP = 200  # room for an enlarged icon (1.5 x 150) beside its neighbours
# As wide as the reference screen: the UI draws no clip, so the screen edge bounds the view.
STRIP_VIEW = (1280, 200)
# Empty space before the first and after the last icon, so each can reach the centre.
STRIP_PAD = STRIP_VIEW[0] / 2 - ICON_STEP / 2


def level_button(n):
    lock = image(f"lock{n}", "#000000b0", size=ICON_SIZE, children=[
        # Along the bottom edge: the number label draws over the lock, so they must not meet.
        text(f"lock{n}Text", "Locked", pos=(0, -38), size=(150, 30), font=16, bold=True)])
    b = btn(f"level{n}", str(n), [binding("levelSelect", "PlayLevel", "LevelSelect", "Int", n)],
            pos=(STRIP_PAD + ICON_STEP / 2 + ICON_STEP * (n - 1), 0), size=ICON_SIZE,
            anchor=(0, 0.5), font=40, name=f"Level{n}", first_children=[lock], tag="lev",
            extra=[{"type": "Scale", "fields": {"Levelno": n}},
                   {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                   {"type": "BoxCollider"},
                   {"type": "UIColliderSync"}])
    # The number above the lock's line.
    label = b["children"][-1]["components"][0]["fields"]
    label["anchoredPosition"], label["sizeDelta"] = [0, 16], [ICON_SIZE[0], ICON_SIZE[1] - 32]
    return b


def level_strip():
    width = 2 * STRIP_PAD + ICON_STEP * LEVEL_COUNT
    strip = obj("levelStrip", "LevelStrip",
                components=[rect((0, 0.5), pos=(0, 0), size=(width, 160), pivot=(0, 0.5))],
                children=[level_button(n) for n in range(1, LEVEL_COUNT + 1)])
    # Drawn under the icons. The trigger itself is narrower than the gap between two icons,
    # so an icon resting under it is the only one inside.
    # Round the icon at the centre, which grows there.
    frame = image("selectorFrame", "#e0b02040", size=(240, 180),
                  extra_fields={"raycastTarget": False})
    selector = obj("selector", "Selector", components=[
        rect(size=(20, 160)),
        {"type": "BoxCollider", "fields": {"isTrigger": True}},
        {"type": "UIColliderSync"},
        {"type": "Checktrigger", "fields": {"ls": ref("levelSelect", "LevelSelect")}}])
    return obj("levelScroll", "LevelScroll", components=[
        rect(pos=(0, 40), size=STRIP_VIEW),
        {"type": "Image", "fields": {"color": "#ffffff10"}},
        {"type": "ScrollRect", "fields": {
            "content": ref("levelStrip", "UIRect"), "horizontal": True, "vertical": False,
            "movementType": "Elastic", "elasticity": 0.1, "inertia": True,
            "decelerationRate": 0.135, "scrollAxis": "Horizontal", "axisSpeed": 600}}],
        children=[frame, strip, selector])


def levelselect_scene():
    ls = obj("levelSelect", "LevelSelect", components=[{"type": "LevelSelect", "fields": {
        "Load_Screen": ref("loadScreen"), "Locked": True,
        "LevelButtons": [ref(f"level{n}", "Button") for n in range(1, LEVEL_COUNT + 1)],
        "FillBar": ref("loadProgress")}}])
    screen = canvas("canvas", 0, [
        image("background", "#101422ff", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
        text("title", "Choose a mission", pos=(0, 250), size=(800, 70), font=44, bold=True),
        level_strip(),
        btn("backButton", "Back", [binding("levelSelect", "BackBtn", "LevelSelect")],
            pos=(110, 50), size=(180, 50), anchor=(0, 0), color="#868e96ff"),
        btn("quitButton", "Quit", [binding("levelSelect", "GameQuit", "LevelSelect")],
            pos=(-110, 50), size=(180, 50), anchor=(1, 0), color="#868e96ff"),
        icon_ads(),
        full_panel("loadScreen", "#101018ff", [
            text("loadText", "Loading...", pos=(0, 40), font=32),
            obj("loadProgress", "LoadProgress", components=[
                rect(pos=(0, -30), size=(600, 20)),
                {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0,
                                               "fillRect": ref("loadProgressFill")}}],
                children=[image("loadProgressFill", "#e0b020ff", size=(600, 20))]),
        ]),
    ])
    return {"name": "levelselect", "objects": [ls, screen]}


# --- scene 3: vehicle selection -----------------------------------------------------------------

# The models on the stand, by vehicle number: model file, length (m). The first two are the
# player's cars, in their skins' own colours; the third is the bike.
STAND_MODELS = [("sedan", 4.0), ("sedan_b", 4.6), ("bike", 2.1)]
STAND_TURN = 30  # degrees per second
THUMB_ICONS = ("vehicle_compact", "vehicle_car", "vehicle_bike")


def vehicle_stand():
    """The chosen vehicle turning on a plinth, seen from a camera in front, under a sun. The
    stand shows the vehicle<i> being browsed; each holds its model."""
    vehicles = [obj(f"vehicle{i}", name.replace(" ", ""), position=[0, 0, 0],
                    children=[vehicle_models.model(f"vehicle{i}Model", model, length, 0, obj)])
                for i, ((name, _, _), (model, length)) in
                enumerate(zip(VEHICLES, STAND_MODELS), start=1)]
    plinth = obj("standPlinth", "Plinth", position=[0, -0.1, 0], components=[
        {"type": "MeshRenderer", "fields": {"shape": "Cylinder", "size": [4.8, 0.2, 4.8],
                                            "materials": [{"asset": "materials/steel"}]}}])
    return obj("vehicles", "Vehicles", children=[
        obj("standCamera", "StandCamera", position=[0, 2.0, -8.5], rotation=[11, 0, 0],
            components=[{"type": "Camera", "fields": {
                "fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 60,
                "backgroundColor": [0.063, 0.078, 0.133, 1]}}]),
        obj("standSun", "StandSun", rotation=[45, 35, 0], components=[{"type": "Light", "fields": {
            "type": "Directional", "color": [1.0, 0.96, 0.9], "intensity": 1.1,
            "skyColor": [0.35, 0.4, 0.5], "horizonColor": [0.25, 0.27, 0.32],
            "groundColor": [0.12, 0.12, 0.14], "ambient": 0.5}}]),
        obj("stand", "Stand", components=[
            {"type": "VehicleTurntable", "fields": {
                "degreesPerSecond": STAND_TURN,
                "vehicles": [ref(f"vehicle{i}") for i in range(1, len(VEHICLES) + 1)]}}],
            children=[plinth] + vehicles),
    ])


def vehicleselect_scene():
    bs = "busSelection"
    n = len(VEHICLES)
    fields = {
        "buses": [ref(f"vehicle{i}") for i in range(1, n + 1)],
        "specs": [ref(f"spec{i}") for i in range(1, n + 1)],
        "prices": [p for _, _, p in VEHICLES],
        "lockImage": ref("lockImage"), "buyButton": ref("buyButton"),
        "totalEarning": ref("balanceText"), "price": ref("priceText"),
        "PlayBtn": ref("playButton"), "loading": ref("loadingPanel"),
        "FillBar": ref("loadingFill"),
        "locks": [ref(f"thumb{i}Lock") for i in range(1, n + 1)],
        "highlights": [ref(f"thumb{i}Frame") for i in range(1, n + 1)],
        "notEnoughCash": ref("notEnoughCash"),
        "leftButton": ref("leftButton"), "RightButton": ref("rightButton"),
    }
    vehicles = vehicle_stand()
    specs = [image(f"spec{i}", "#1b1f2ee0", pos=(0, 195), size=(700, 100), active=(i == 1), children=[
        text(f"spec{i}Name", name, pos=(0, 25), size=(660, 44), font=30, bold=True),
        text(f"spec{i}Text", desc, pos=(0, -22), size=(660, 40), font=20),
    ]) for i, (name, desc, _) in enumerate(VEHICLES, start=1)]
    # Each thumb shows its vehicle's icon (imported pictures, tools/assets), darkened while
    # the vehicle is locked.
    thumbs = [btn(f"thumb{i}", "", [binding(bs, "setVehiclenumber", "BusSelection", "Int", i)],
                  pos=(-120 + 120 * (i - 1), -250), size=(100, 64), font=26,
                  first_children=[
                      image(f"thumb{i}Icon", "#ffffffff", size=(84, 56), extra_fields={
                          "sprite": {"asset": "sprites/icons/" + icon}, "preserveAspect": True}),
                      image(f"thumb{i}Lock", "#000000b0", size=(100, 64))])
              for i, icon in enumerate(THUMB_ICONS, start=1)]
    # A frame round the shown vehicle's thumb, drawn behind it (BusSelection moves it).
    frames = [image(f"thumb{i}Frame", "#ffd84aff", pos=(-120 + 120 * (i - 1), -250),
                    size=(112, 76), active=(i == 1)) for i in range(1, n + 1)]
    # No backdrop: the stand's camera clears to the screen's colour and the vehicle shows
    # between the description above and the price and buttons below.
    screen = canvas("canvas", 0, [
        text("title", "Choose your ride", pos=(0, 280), size=(540, 70), font=44, bold=True),
        text("balanceText", "0", pos=(-120, -40), size=(200, 40), anchor=(1, 1), font=26,
             bold=True, align="MiddleRight"),
        text("balanceLabel", "Coins", pos=(-280, -40), size=(100, 40), anchor=(1, 1), font=20),
        image("balanceCoin", "#fcc419ff", pos=(-350, -40), size=(36, 36), anchor=(1, 1),
              extra_fields={"sprite": {"asset": "sprites/icons/coins"}, "preserveAspect": True}),
    ] + specs + [
        # Beside the price, clear of the description panel above.
        image("lockImage", "#000000c0", pos=(-200, -110), size=(120, 50), active=False, children=[
            text("lockImageText", "Locked", size=(120, 50), font=20, bold=True)]),
        # Shown for a moment when a buy is refused for want of coins.
        text("notEnoughCash", "Not enough coins", pos=(260, -180), size=(240, 50), font=22,
             bold=True, color="#ff6b6bff", active=False),
        image("priceFrame", "#2a2f45ff", pos=(0, -110), size=(260, 50), children=[
            text("priceText", "", size=(260, 50), font=26, bold=True)]),
        btn("leftButton", "<", [binding(bs, "LeftFun", "BusSelection")], pos=(-380, 40),
            size=(80, 80), font=40),
        btn("rightButton", ">", [binding(bs, "RightFun", "BusSelection")], pos=(380, 40),
            size=(80, 80), font=40),
        btn("buyButton", "Buy", [binding(bs, "BuyButton", "BusSelection")], pos=(0, -180),
            color="#e8590cff", active=False),
        btn("playButton", "Play", [binding(bs, "SelectVehicle", "BusSelection")], pos=(0, -180),
            color="#2f9e44ff"),
        btn("backButton", "Back", [binding(bs, "BackButton", "BusSelection")], pos=(110, 50),
            size=(180, 50), anchor=(0, 0), color="#868e96ff"),
        btn("menuButton", "Menu", [binding(bs, "Store", "BusSelection")], pos=(-110, 50),
            size=(180, 50), anchor=(1, 0), color="#868e96ff"),
    ] + frames + thumbs + [
        full_panel("loadingPanel", "#101018ff", [
            text("loadingText", "Loading...", pos=(0, 40), font=32),
            image("loadingFill", "#e0b020ff", pos=(0, -30), size=(600, 20),
                  extra_fields={"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}),
        ]),
    ])
    return {"name": "vehicleselect", "objects": [
        obj(bs, "BusSelection", components=[{"type": "BusSelection", "fields": fields}]),
        vehicles, screen]}


# --- the rewarded-video stand-in of the local advertising service ------------------------------

def ad_placeholder_template():
    """Drawn over every screen while a rewarded video plays; it blocks taps to what lies below
    and counts down the seconds to the reward."""
    root = canvas("adPlaceholder", 100, [
        full_panel("adPanel", "#000000f0", [
            text("adTitle", "Advertisement", pos=(0, 60), size=(800, 70), font=44, bold=True),
            text("adCountdown", "", pos=(0, -20), size=(800, 50), font=26),
        ], active=True)])
    root["name"] = "AdPlaceholder"
    root["components"].append({"type": "AdPlaceholder", "fields": {
        "countdown": ref("adCountdown", "Text"), "countdownFormat": "Your reward in {0} s"}})
    return {"objects": [root]}


def main():
    ensure_sprites()
    templates = os.path.join(REPO, "data", "templates", "frontend")
    os.makedirs(templates, exist_ok=True)
    write(os.path.join(templates, "ad_placeholder.json"), ad_placeholder_template())
    settings_panel.write_templates()
    scenes = os.path.join(REPO, "data", "scenes")
    write(os.path.join(scenes, "loading.json"), loading_scene())
    write(os.path.join(scenes, "mainmenu.json"), mainmenu_scene())
    write(os.path.join(scenes, "levelselect.json"), levelselect_scene())
    write(os.path.join(scenes, "vehicleselect.json"), vehicleselect_scene())


if __name__ == "__main__":
    main()
