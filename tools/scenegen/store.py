"""The in-level coin store of the gameplay scene: the store panel with its item pages,
prices and dialogs, the weapon buttons, the shop button and the shop's minimap marker.
Imported by gameplay.py, which calls roots() and controller_fields()."""

import importlib
import os

import city
from ui import canvas, full_panel, image, obj, rect, ref, text

HERE = os.path.dirname(os.path.abspath(__file__))

# Record index = position. (item object name, settings key, price, weapon number, description)
ITEMS = [
    ("AutoMag II", "Pistol1", 0, 0, "A reliable pistol. Yours from the start."),
    ("AutoMag III", "Pistol2", 2500, 1, "A pair of pistols, one in each hand."),
    ("StG 44", "Pistol3", 5000, 2, "An assault rifle for fights at any range."),
    ("Bren Light", "Pistol4", 8000, 3, "A belt-fed machine gun that keeps heads down."),
    ("Remington 870", "Pistol5", 6500, 4, "A pump shotgun for close quarters."),
    ("Remington 8700", "Pistol6", 12000, 5, "A rocket launcher. Cars and bosses beware."),
]
# What the player reads on the pages, tabs and weapon bar: plain names of the kind of gun.
# The item objects keep the names the store matches a purchase by; those are makers' and
# models' names, which the game does not show.
LABELS = {"AutoMag II": "Pistol", "AutoMag III": "Twin pistols", "StG 44": "Assault rifle",
          "Bren Light": "Machine gun", "Remington 870": "Pump shotgun",
          "Remington 8700": "Rocket launcher",
          # The playable character: his item object keeps his name, the player reads what
          # he is buying.
          "Zezedu": "New character"}
# The playable character shares record 5 with the rocket launcher.
CHARACTER = ("Zezedu", 5, "A new face for the streets. Comes with the rocket launcher.")

SM = "storePanel"

# The shop detour is an offer: what the player reads at the shop while it is pending, and
# how far from where the detour places him he has left the shop (m).
OFFER = "Buy a gun, or leave to start the job"
SHOP_AREA_RADIUS = 12.0

# The icon of each weapon by its number (imported pictures, tools/assets), and the coin.
WEAPON_ICONS = ("pistol", "pistol2", "rifle", "machinegun", "shotgun", "launcher")
COIN_ICON = {"asset": "sprites/icons/coins"}


def _icon(oid, sprite, pos, size, color="#ffffffff", anchor=(0.5, 0.5)):
    return image(oid, color, pos=pos, size=size, anchor=anchor,
                 extra_fields={"sprite": sprite, "preserveAspect": True})


def _binding(target, method, component=None, kind=None, value=None):
    b = {"target": ref(target), "method": method}
    if component:
        b["component"] = component
    if kind == "Object":
        b["argKind"] = "Object"
        b["objectArg"] = ref(value)
    elif kind:
        b["argKind"] = kind
        b[{"Int": "intArg", "Bool": "boolArg"}[kind]] = value
    return b


def _show(oid, active=True):
    return _binding(oid, "SetActive", "GameObject", "Bool", active)


def _button(oid, label, bindings, pos=(0, 0), size=(220, 56), color="#2d6cdfff", name=None,
            active=True, extra=None, font=22, anchor=(0.5, 0.5)):
    return obj(oid, name, active=active, components=[
        rect(anchor, pos=pos, size=size), {"type": "Image", "fields": {"color": color}},
        {"type": "Button", "fields": {"onClick": bindings}}] + (extra or []),
        children=[text(oid + "Label", label, size=size, font=font, bold=True)])


def _find_owner(o, component):
    """The id of the first object in `o`'s tree that carries `component`, or None."""
    if any(c.get("type") == component for c in o.get("components", [])):
        return o.get("id")
    for child in o.get("children", []):
        found = _find_owner(child, component)
        if found:
            return found
    return None


def _weaponselector_id():
    """The player's weapon inventory, if the player rig module provides one."""
    if not os.path.exists(os.path.join(HERE, "player_rig.py")):
        return None
    rig = importlib.import_module("player_rig")
    if not hasattr(rig, "player"):
        return None
    return _find_owner(rig.player(), "weaponselector")


def _page(oid, name, price, desc, pos=(0, 10), size=(620, 300), weapon=None):
    icon = [] if weapon is None else [
        _icon(oid + "Icon", {"asset": "sprites/icons/weapon_" + WEAPON_ICONS[weapon]},
              (-245, 100), (80, 80), "#f1f3f5ff")]
    coin = [_icon(oid + "Coin", COIN_ICON, (-95, -40), (34, 34), "#fcc419ff")] if price else []
    return obj(oid, name, active=False, components=[
        rect(pos=pos, size=size), {"type": "Image", "fields": {"color": "#232a3ef0"}}],
        children=icon + coin + [
        # Right of the weapon's picture, the price right of its coin.
        text(oid + "Name", LABELS.get(name, name), pos=(45, 100), size=(490, 50), font=34,
             bold=True),
        text(oid + "Text", desc, pos=(45, 30), size=(490, 70), font=20),
        text(oid + "Price", f"{price} coins", pos=(115, -40), size=(380, 40), font=26,
             align="MiddleLeft") if price else
        text(oid + "Price", "Owned from the start", pos=(0, -40), size=(580, 40), font=26),
        _button(oid + "Buy", "Buy", [_binding(SM, "onItemClick", "StoreManager", "Object", oid)],
                name="Button", pos=(0, -105), color="#e8590cff"),
    ])


def _weapon_bar(ws):
    buttons = []
    for i, (name, _, _, weapon, _) in enumerate(ITEMS):
        click = [_binding(ws, "NextWeapons", "weaponselector", "Int", weapon)] if ws else []
        item = {"type": "SetItem", "fields": {"sM": ref(SM, "StoreManager"), "gunID": i}}
        if ws:
            item["fields"]["wS"] = ref(ws, "weaponselector")
        buttons.append(_button(f"gun{i}", LABELS[name], click, pos=(-375 + 150 * i, 0), size=(140, 48),
                               font=15, color="#ffffffff", extra=[item]))
    return obj("gunsIconBar", "GunsIconBar", components=[
        rect(pos=(0, -250), size=(920, 56)),
        {"type": "SetWeapons", "fields": {"sI": [ref(f"gun{i}", "SetItem")
                                                 for i in range(len(ITEMS))]}}],
        children=buttons)


def _store_panel(ws):
    pages = [_page(f"item{i}", name, price, desc, weapon=weapon)
             for i, (name, _, price, weapon, desc) in enumerate(ITEMS)]
    tabs = [_button(f"tab{i}", LABELS[name], [_binding(SM, "DisplayItem", "StoreManager", "Int", i)],
                    pos=(-375 + 150 * i, 200), size=(140, 44), font=15, color="#3b4a6bff")
            for i, (name, _, _, _, _) in enumerate(ITEMS)]
    char_name, record, char_desc = CHARACTER
    character = _page("itemZezedu", char_name, ITEMS[record][2], char_desc, pos=(0, 10))
    character["active"] = False  # shown from its own tab
    char_tab = _button("tabZezedu", LABELS[char_name], [_show("itemZezedu")] +
                       [_show(f"item{i}", False) for i in range(len(ITEMS))],
                       pos=(-375 + 150 * len(ITEMS), 200), size=(140, 44), font=15,
                       color="#5f3dc4ff")  # last in the row of tabs, clear of the pages
    for t in tabs:  # a weapon tab hides the character page
        t["components"][2]["fields"]["onClick"].append(_show("itemZezedu", False))
    items = [{"itemImage": ref(f"item{i}", "Image"), "itemName": name, "itemPrice": price,
              "itemType": "Gun", "preferenceKey": key}
             for i, (name, key, price, _, _) in enumerate(ITEMS)]
    return obj(SM, "StorePanel", active=False, components=[
        rect((0, 0), (1, 1), size=(0, 0)),
        {"type": "Image", "fields": {"color": "#0d1020f0"}},
        {"type": "StoreManager", "fields": {
            "gunsIconBar": ref("gunsIconBar"),
            "guns": [ref(f"item{i}") for i in range(len(ITEMS))],
            "inAppItems": items, "TotalCurrency": ref("storeBalance"),
            "purchaseSucessDilog": ref("purchaseSuccess"), "NotEnoughDilog": ref("notEnough")}},
        {"type": "mystore"}], children=[
        text("storeTitle", "Gun shop", pos=(0, 290), size=(540, 60), font=40, bold=True),
        _icon("storeBalanceCoin", COIN_ICON, (-350, -40), (36, 36), "#fcc419ff", anchor=(1, 1)),
        text("storeBalanceLabel", "Coins", pos=(-270, -40), size=(120, 40), anchor=(1, 1), font=20),
        text("storeBalance", "00", pos=(-120, -40), size=(160, 40), anchor=(1, 1), font=26,
             bold=True),
        # Shown by the level controller while the detour is pending.
        text("storeOffer", OFFER, pos=(0, 244), size=(700, 30), font=20, color="#ffd84aff",
             active=False),
        _button("storeClose", "Close", [_binding(SM, "Close", "StoreManager")], pos=(100, -40),
                size=(160, 48),
                anchor=(0, 1), color="#868e96ff"),
        # Leaving the level from the shop: to the main menu, or to the vehicle screen.
        _button("storeMenu", "Menu", [_binding(SM, "Back", "StoreManager")], pos=(100, -100),
                size=(160, 48), anchor=(0, 1), color="#868e96ff"),
        _button("storeVehicles", "Vehicles", [_binding(SM, "btnPlay", "mystore")],
                pos=(100, -160), size=(160, 48), anchor=(0, 1), color="#868e96ff"),
    ] + tabs + [char_tab] + pages + [character, _weapon_bar(ws),
        # A banner under the weapon bar, clear of the page and its price.
        image("purchaseSuccess", "#2b8a3ef0", pos=(0, -320), size=(620, 60), active=False,
              children=[text("purchaseSuccessText", "Purchase complete!", size=(600, 56), font=32,
                             bold=True)]),
        full_panel("notEnough", "#00000090", [
            image("notEnoughBox", "#1b1f2ef0", size=(560, 260), children=[
                text("notEnoughText", "Not enough coins.", pos=(0, 50), size=(500, 50), font=30,
                     bold=True),
                _button("notEnoughClose", "OK",
                        [_binding(SM, "HideNotEnoughCoinsDialog", "StoreManager")], pos=(0, -60)),
            ])]),
    ])


def roots():
    ws = _weaponselector_id()
    return [
        canvas("storeCanvas", 20, [
            # Shown by the player's trigger contact with the shop door.
            # Above the weapon's picture and the grenade count at the lower right.
            _button("btnShop", "Shop", [_show(SM)], pos=(-120, 260), size=(180, 64),
                    anchor=(1, 0), color="#e8590cff", active=False),
            _store_panel(ws),
        ]),
        # The shop on the minimap: the level controller enables the marker while the detour
        # is pending and hides it with the first weapon bought.
        obj("shopMarker", "ShopMarker", position=list(city.shop_door()), components=[
            {"type": "MinimapMarker", "enabled": False,
             "fields": {"icon": ref("shopMarkerIcon"), "color": "#e8590cff", "pointer": True}}],
            children=[obj("shopMarkerIcon", "ShopMarkerIcon", active=False,
                          position=[0, 0, 0])]),
    ]


def controller_fields():
    fields = {"sM": ref(SM, "StoreManager"), "shopPoint": ref("shopMarker", "MinimapMarker"),
              "shopOfferText": OFFER, "shopOffer": ref("storeOffer"),
              "shopAreaRadius": SHOP_AREA_RADIUS}
    ws = _weaponselector_id()
    if ws:
        fields["wS"] = ref(ws, "weaponselector")
    return fields
