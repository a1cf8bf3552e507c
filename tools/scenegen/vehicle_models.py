"""The vehicles' looks: a md2 model from data/models/vehicles scaled to the car's length,
its wheels on the ground, as a child of the car (which keeps its own collider and wheels).
The files lie either way along their x or y axis; the long one is the car's length."""

import os
import struct

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODELS = os.path.join(REPO, "data", "models", "vehicles")

# Which way each file's front points, in the game's axes once loaded (file x is the game's
# z, file y its -x): yaw in degrees that turns the model's front to the car's +z.
FRONT_YAW = {"police_car": 90, "sedan": 0, "sedan_b": 0, "suv": 90, "van": 90,
             "armoured_van": 90}


def bounds(name):
    with open(os.path.join(MODELS, name + ".md2"), "rb") as f:
        data = f.read()
    vertices, frames_at = (struct.unpack_from("<i", data, o)[0] for o in (24, 56))
    scale = struct.unpack_from("<3f", data, frames_at)
    move = struct.unpack_from("<3f", data, frames_at + 12)
    pts = [[data[frames_at + 40 + 4 * i + k] * scale[k] + move[k] for k in range(3)]
           for i in range(vertices)]
    return [min(p[k] for p in pts) for k in range(3)], [max(p[k] for p in pts) for k in range(3)]


def model(oid, name, length, ground, obj, tint=None):
    """`ground`: the road's height below the car's origin (negative)."""
    lo, hi = bounds(name)
    along = 0 if hi[0] - lo[0] >= hi[1] - lo[1] else 1
    scale = length / (hi[along] - lo[along])
    cx, cy = (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2
    # In the model's own loaded axes: file (x, y, z) shows at (-y, z, x).
    offset = [round(cy * scale, 4), round(ground - lo[2] * scale, 4), round(-cx * scale, 4)]
    fields = {"model": f"models/vehicles/{name}.md2", "skin": f"models/vehicles/{name}.jpg",
              "scale": round(scale, 5), "offset": offset}
    if tint:
        fields.update({"overrideColor": True, "color": tint})
    return obj(oid, "Model", rotation=[0, FRONT_YAW.get(name, 0), 0],
               components=[{"type": "ModelRenderer", "fields": fields}])
