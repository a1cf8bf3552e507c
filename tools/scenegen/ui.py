"""Small builders for scene-file objects, shared by the scene generators."""

import json
import os

MANIFEST = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "data", "assets", "manifest.json")


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 40), pivot=(0.5, 0.5)):
    return {"type": "UIRect", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
        "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}}


def obj(oid, name=None, components=None, children=None, active=True, tag=None, **extra):
    o = {"id": oid, "name": name or oid}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(oid, component=None):
    r = {"ref": oid}
    if component:
        r["component"] = component
    return r


def text(oid, content, pos=(0, 0), size=(400, 40), font=24, color="#ffffffff", anchor=(0.5, 0.5),
         bold=False, align="MiddleCenter", active=True):
    return obj(oid, components=[
        rect(anchor, pos=pos, size=size),
        {"type": "Text", "fields": {"text": content, "fontSize": font, "color": color,
                                     "bold": bold, "alignment": align}}], active=active)


def image(oid, color="#202020c0", pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None,
          children=None, active=True, extra_fields=None):
    fields = {"color": color}
    fields.update(extra_fields or {})
    return obj(oid, components=[rect(anchor, anchor_max, pos=pos, size=size),
                                {"type": "Image", "fields": fields}],
               children=children, active=active)


def button(oid, label, target, method, pos=(0, 0), size=(220, 56), anchor=(0.5, 0.5),
           component=None, arg=None, color="#2d6cdfff"):
    binding = {"target": ref(target), "method": method}
    if component:
        binding["component"] = component
    if arg is not None:
        kind, value = arg
        binding["argKind"] = kind
        binding[{"Int": "intArg", "Float": "floatArg", "String": "stringArg",
                 "Bool": "boolArg"}[kind]] = value
    return obj(oid, components=[
        rect(anchor, pos=pos, size=size),
        {"type": "Image", "fields": {"color": color}},
        {"type": "Button", "fields": {"onClick": [binding]}}],
        children=[text(oid + "Label", label, size=size, font=22, bold=True)])


def full_panel(oid, color, children, active=False):
    return image(oid, color=color, anchor=(0, 0), anchor_max=(1, 1), size=(0, 0),
                 children=children, active=active)


def canvas(oid, order, children):
    return obj(oid, components=[
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": order}}], children=children)


def under_panels(c):
    """A gameplay HUD canvas that goes clear while a panel of the panels canvas is up and
    once the level is over (HideUnderPanels)."""
    c["components"] += [
        {"type": "CanvasGroup", "fields": {"alpha": 1, "interactable": True,
                                            "blocksRaycasts": False}},
        {"type": "HideUnderPanels", "fields": {"group": ref(c["id"], "CanvasGroup"),
                                                "panels": ref("panels")}}]
    return c


# Every generated file says under which terms it ships; the loaders skip the key.
LICENCE = "GPL-3.0-or-later, part of Downtown; see LICENSE and CREDITS.md"


def write(path, scene):
    with open(path, "w") as f:
        json.dump(dict({"licence": LICENCE}, **scene), f, indent=1)
        f.write("\n")


def add_to_manifest(entries, replace=False):
    """Puts `entries` (asset name -> record) into data/assets/manifest.json: all of them with
    `replace`, otherwise only the names it does not have yet (hand edits stay)."""
    with open(MANIFEST) as f:
        manifest = json.load(f)
    assets = manifest.setdefault("assets", {})
    new = {k: v for k, v in entries.items() if replace or k not in assets}
    if any(assets.get(k) != v for k, v in new.items()) or manifest.get("licence") != LICENCE:
        assets.update(new)
        write(MANIFEST, manifest)


def music(oid, asset):
    """A looping music track that starts with the scene, at the volume its manifest record
    gives; it pauses with the game like every other sound."""
    with open(MANIFEST) as f:
        volume = json.load(f)["assets"].get(asset, {}).get("volume", 1.0)
    return obj(oid, oid, components=[{"type": "AudioSource", "fields": {
        "clip": {"asset": asset}, "loop": True, "playOnAwake": True, "music": True,
        "volume": volume}}])
