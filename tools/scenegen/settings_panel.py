#!/usr/bin/env python3
"""The settings panel shared by the main menu (frontend.py) and the gameplay scene's pause
panel (a part module of gameplay.py): one template, data/templates/frontend/settings_panel.json,
that both scenes instance (the pause panel's copy also names the panel it returns to), and the
controls page's row template data/templates/frontend/binding_row.json that SettingsPanel fills
with one row per input. Run from the repository root through frontend.py and gameplay.py;
commit the output."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from ui import canvas, full_panel, image, obj, rect, ref, text, write  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
ROW_TEMPLATE = "templates/frontend/binding_row"
PANEL_TEMPLATE = "templates/frontend/settings_panel"
PANEL = "settingsPanel"

BLUE = "#2d6cdfff"
GREY = "#868e96ff"
CELL = "#2a2f45ff"

# (column title, x of the column, [(setting, label, toggles)]): the names are the settings'
# own (PcSettings); a toggle is one button, the others step down and up.
COLUMNS = [
    ("Sound", -420, [
        ("masterVolume", "Master volume", False),
        ("musicVolume", "Music", False),
        ("effectsVolume", "Effects", False),
    ]),
    ("Look", -5, [
        ("mouseSensitivity", "Mouse look", False),
        ("mouseSensitivityAimed", "Mouse, aiming", False),
        ("invertY", "Invert Y", True),
        ("padSensitivity", "Pad look", False),
        ("padDeadZone", "Pad dead zone", False),
    ]),
    ("Display", 410, [
        ("fullscreen", "Fullscreen", True),
        ("windowSize", "Window size", False),
        ("vsync", "Vsync", True),
        ("frameRateCap", "Frame-rate cap", False),
    ]),
]
ROW_Y = [160, 100, 40, -20, -80]

# The controls page: where the cells of each row sit, and the rows' spacing.
CELLS = [("key0", -150), ("key1", 10), ("mouse", 170), ("pad", 330)]
CELL_SIZE = (150, 22)
LABEL_X = -380
ROW_TOP = 180
ROW_HEIGHT = 25


def call(method, arg=None):
    b = {"target": ref(PANEL), "method": method, "component": "SettingsPanel"}
    if arg is not None:
        b["argKind"] = "String"
        b["stringArg"] = arg
    return b


def show(oid, on):
    return {"target": ref(oid), "method": "SetActive", "component": "GameObject",
            "argKind": "Bool", "boolArg": on}


def button(oid, label, bindings, pos, size=(200, 44), color=BLUE, font=20, anchor=(0.5, 0.5)):
    return obj(oid, components=[
        rect(anchor, pos=pos, size=size),
        {"type": "Image", "fields": {"color": color}},
        {"type": "Button", "fields": {"onClick": bindings}}],
        children=[text(oid + "Label", label, size=size, font=font, bold=True)])


def setting_row(name, label, toggles, cx, y):
    """The label, then "-" value "+" (or one button showing the value, for a switch)."""
    out = [text(name + "Label", label, pos=(cx - 105, y), size=(190, 40), font=18,
                align="MiddleLeft")]
    if toggles:
        b = button(name + "Toggle", "", [call("Increase", name)], (cx + 95, y), size=(200, 40))
        b["children"] = [text(name + "Value", "", size=(200, 40), font=18, bold=True)]
        return out + [b]
    return out + [
        button(name + "Down", "-", [call("Decrease", name)], (cx + 15, y), size=(40, 40), font=24),
        text(name + "Value", "", pos=(cx + 95, y), size=(110, 40), font=18, bold=True),
        button(name + "Up", "+", [call("Increase", name)], (cx + 175, y), size=(40, 40), font=24),
    ]


def value_names():
    return [name for _, _, rows in COLUMNS for name, _, _ in rows]


def general_page():
    children = []
    for title, cx, rows in COLUMNS:
        children.append(text(f"{title.lower()}Header", title, pos=(cx, 200), size=(380, 40),
                             font=24, bold=True, color="#e0b020ff"))
        for (name, label, toggles), y in zip(rows, ROW_Y):
            children += setting_row(name, label, toggles, cx, y)
    children.append(text("languageLine", "Language: English", pos=(405, -80), size=(390, 40),
                         font=18, align="MiddleLeft"))
    return obj("generalPage", "GeneralPage", components=[rect((0, 0), (1, 1), size=(0, 0))],
               children=children)


def controls_page():
    headers = [text("inputHeader", "Input", pos=(LABEL_X, 205), size=(240, 30), font=18, bold=True,
                    align="MiddleLeft", color="#e0b020ff")]
    for (cell, x), title in zip(CELLS, ["Key", "Key 2", "Mouse", "Pad"]):
        headers.append(text(cell + "Header", title, pos=(x, 205), size=CELL_SIZE, font=18,
                            bold=True, color="#e0b020ff"))
    rows = obj("bindingRows", "BindingRows", components=[rect((0.5, 0.5), size=(0, 0))])
    return obj("controlsPage", "ControlsPage", active=False,
               components=[rect((0, 0), (1, 1), size=(0, 0))], children=headers + [
        rows,
        text("bindingConflicts", "", pos=(0, -325), size=(760, 40), font=16, color="#ff8787ff"),
        button("resetBindings", "Reset to defaults", [call("ResetBindings")], (140, 40),
               size=(240, 46), color=GREY, anchor=(0, 0)),
    ])


def panel():
    """The panel itself, hidden: the template's one root."""
    fields = {
        "generalPage": ref("generalPage"), "controlsPage": ref("controlsPage"),
        "valueNames": value_names(),
        "valueTexts": [ref(n + "Value", "Text") for n in value_names()],
        "rowTemplate": {"asset": ROW_TEMPLATE}, "rowParent": ref("bindingRows"),
        "rowTop": ROW_TOP, "rowHeight": ROW_HEIGHT,
        "hintText": ref("settingsHint", "Text"), "conflictText": ref("bindingConflicts", "Text"),
        "cellColor": CELL, "conflictColor": "#c92a2aff", "listenColor": "#e0b020ff",
        "idleHint": "Tap a cell, then press the key, button or stick for it.",
    }
    p = full_panel(PANEL, "#0b0e18ff", [
        text("settingsTitle", "Settings", pos=(0, 315), size=(600, 50), font=36, bold=True),
        button("generalTab", "General", [call("ShowGeneral")], (-110, 268)),
        button("controlsTab", "Controls", [call("ShowControls")], (110, 268)),
        text("settingsHint", "", pos=(0, 232), size=(1000, 30), font=16, color="#c0c4d0ff"),
        general_page(),
        controls_page(),
        button("settingsBack", "Back", [call("Close")], (-110, 40), size=(180, 46), color=GREY,
               anchor=(1, 0)),
    ])
    p["name"] = "SettingsPanel"
    p["components"].append({"type": "SettingsPanel", "fields": fields})
    return p


def panel_instance(return_to=None):
    """The panel from its template; `return_to`, an object of the scene, is shown again when
    the panel closes."""
    o = {"id": PANEL, "template": PANEL_TEMPLATE}
    if return_to:
        o["components"] = [{"type": "SettingsPanel", "fields": {"returnTo": ref(return_to)}}]
    return o


def settings_canvas(order, return_to=None):
    return canvas("settingsCanvas", order, [panel_instance(return_to)])


def row_template():
    cells = []
    for cell, x in CELLS:
        cells.append(obj(cell, components=[
            rect(pos=(x, 0), size=CELL_SIZE),
            {"type": "Image", "fields": {"color": CELL}},
            {"type": "Button", "fields": {"onClick": []}}],
            children=[text(cell + "Text", "", size=CELL_SIZE, font=15)]))
    root = obj("bindingRow", "BindingRow", components=[rect(size=(1000, ROW_HEIGHT - 3))],
               children=[text("label", "", pos=(LABEL_X, 0), size=(240, 24), font=16,
                              align="MiddleLeft")] + cells)
    return {"objects": [root]}


def write_templates():
    for name, doc in ((ROW_TEMPLATE, row_template()), (PANEL_TEMPLATE, {"objects": [panel()]})):
        path = os.path.join(REPO, "data", name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write(path, doc)


# --- the gameplay scene's part module --------------------------------------------------------

def roots():
    """Over the pause panel, which it hides while it shows."""
    return [settings_canvas(20, return_to="pausePanel")]


def pause_children():
    return [button("pauseSettingsButton", "Settings", [show(PANEL, True), show("pausePanel", False)],
                   (0, -140), size=(220, 56), font=22)]


if __name__ == "__main__":
    write_templates()
