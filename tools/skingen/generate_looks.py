#!/usr/bin/env python3
"""Makes the looks of the figure: the skin presets (palettes, limb textures, accessories, smoke),
the hats (procedural lathe meshes with their pose on the head), the five vehicle models, the road
looks and a flat icon for every skin, hat and vehicle. Writes under data/looks/; the presets and
hats are also read by the game-scene generator (tools/levelgen/looks_data.py), which puts them on
the scene's looks manager. Deterministic: no randomness, fixed rounding. Run from the repository
root; the output is committed.

    python3 tools/skingen/generate_looks.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "levelgen"))
import images  # noqa: E402  (the PNG writer the game-data generators share)

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
ICON = 64  # icon size in pixels


# ---------------------------------------------------------------- files

def write(path, value):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


def write_png(path, rows):
    """`rows` top row first, each a list of (r, g, b, a) bytes."""
    images.write_png(os.path.join(DATA, path), rows)


def rgb(text):
    """"#RRGGBB" as [r, g, b, 1] floats, rounded so the output is stable."""
    return [round(int(text[i:i + 2], 16) / 255, 4) for i in (1, 3, 5)] + [1]


def byte(c):
    return tuple(max(0, min(255, round(v * 255))) for v in c[:3]) + (255,)


def material(path, shader, colour, **extra):
    props = {"_BaseColor": colour}
    props.update(extra)
    write(path, {"shader": shader, "properties": props})
    return path


# ---------------------------------------------------------------- skins

# The figure's limbs by height band (0 feet .. 1 head), for the flat skin icons.
ICON_PARTS = [  # (part, x0, y0, x1, y1) in icon units 0..1, y up
    ("leftKnee", 0.36, 0.04, 0.46, 0.22), ("rightKnee", 0.54, 0.04, 0.64, 0.22),
    ("leftLeg", 0.37, 0.22, 0.47, 0.40), ("rightLeg", 0.53, 0.22, 0.63, 0.40),
    ("belly", 0.36, 0.40, 0.64, 0.50), ("body", 0.34, 0.50, 0.66, 0.72),
    ("leftArm", 0.24, 0.56, 0.33, 0.72), ("rightArm", 0.67, 0.56, 0.76, 0.72),
    ("leftForearm", 0.20, 0.40, 0.29, 0.56), ("rightForearm", 0.71, 0.40, 0.80, 0.56),
    ("head", 0.38, 0.74, 0.62, 0.96),
]
# Each part's band of the figure's gradient (feet 0, head 1), as the colouring paints it.
PART_SPAN = {"leftKnee": (0, 0.1), "rightKnee": (0, 0.1), "leftLeg": (0.1, 0.2), "rightLeg": (0.1, 0.2),
             "belly": (0.3, 0.2), "body": (0.75, 0.3), "leftForearm": (0.65, 0.55), "rightForearm": (0.65, 0.55),
             "leftArm": (0.75, 0.65), "rightArm": (0.75, 0.65), "head": (1, 0.75)}
TEXTURE_OF = {"leftKnee": "knee", "rightKnee": "knee", "leftLeg": "leg", "rightLeg": "leg", "belly": "belly",
              "body": "body", "leftArm": "arm", "rightArm": "arm", "leftForearm": "forearm",
              "rightForearm": "forearm", "head": "head"}

SINGLE = [("Sky", "#4C9BFF"), ("Cherry", "#E8384F"), ("Leaf", "#3FBF5A"), ("Sun", "#F5C518"),
          ("Grape", "#8E4FD6"), ("Tangerine", "#FF8A1F"), ("Bubblegum", "#FF7EB6"), ("Coal", "#3A3A44")]
MULTI = [("Rainbow", ["#E8384F", "#FF8A1F", "#F5C518", "#3FBF5A", "#2EC4C4", "#4C9BFF", "#6B5BE6", "#B44FD6"]),
         ("Sunset", ["#3B1F5C", "#6B2A73", "#A63A7A", "#E04D6C", "#F7745A", "#FFA45B", "#FFC66B", "#FFE38A"]),
         ("Ocean", ["#0B2545", "#134074", "#13678A", "#1B98A8", "#45C4B0", "#9AE4D6", "#DAFDF6", "#FFFFFF"]),
         ("Forest", ["#2D1E12", "#4E3420", "#2F5D2B", "#3F7F35", "#58A045", "#7CC255", "#A9DC6E", "#D8F08E"]),
         ("Candy", ["#FF7EB6", "#FFFFFF", "#FF7EB6", "#FFFFFF", "#7FD6FF", "#FFFFFF", "#7FD6FF", "#FFFFFF"]),
         ("Fire", ["#5C0A0A", "#A3160E", "#D9310B", "#F2600C", "#FF8D1A", "#FFB33D", "#FFD66B", "#FFF2B3"]),
         ("Frost", ["#FFFFFF", "#E3F4FF", "#C2E6FF", "#9FD4FF", "#7BBEF5", "#5AA3E6", "#3E86D1", "#2A66B3"]),
         ("Neon", ["#00F5D4", "#00BBF9", "#9B5DE5", "#F15BB5", "#FEE440", "#00F5D4", "#00BBF9", "#9B5DE5"])]
TEXTURED = [("Stripes", "stripes", "#FFFFFF", "#E8384F"), ("Zebra", "stripes", "#F2F2F2", "#1E1E24"),
            ("Tiger", "tiger", "#FF8A1F", "#2A1A0A"), ("Dots", "dots", "#4C9BFF", "#FFFFFF"),
            ("Checker", "checker", "#F5C518", "#3A3A44"), ("Denim", "denim", "#2F5A8F", "#8FB3E0"),
            ("Lava", "lava", "#2A0D0D", "#FF5A1F")]
PARTS = [  # name, colours by part, accessories, smoke, eyes
    ("Hero", {"head": "#2A66B3", "body": "#E8384F", "belly": "#F5C518", "leftArm": "#2A66B3",
              "rightArm": "#2A66B3", "leftForearm": "#E8384F", "rightForearm": "#E8384F",
              "leftLeg": "#2A66B3", "rightLeg": "#2A66B3", "leftKnee": "#E8384F", "rightKnee": "#E8384F"},
     [("cape", "body")], None, None),
    ("Clown", {"head": "#FFFFFF", "body": "#F5C518", "belly": "#3FBF5A", "leftArm": "#E8384F",
               "rightArm": "#4C9BFF", "leftForearm": "#4C9BFF", "rightForearm": "#E8384F",
               "leftLeg": "#8E4FD6", "rightLeg": "#FF8A1F", "leftKnee": "#FF8A1F", "rightKnee": "#8E4FD6"},
     [("clown_nose", "head")], None, "low"),
    ("Robot", {"head": "#B8C2CC", "body": "#7D8A96", "belly": "#4A5560", "leftArm": "#B8C2CC",
               "rightArm": "#B8C2CC", "leftForearm": "#7D8A96", "rightForearm": "#7D8A96",
               "leftLeg": "#7D8A96", "rightLeg": "#7D8A96", "leftKnee": "#4A5560", "rightKnee": "#4A5560"},
     [("antenna", "head")], "#9AA5B1", None),
    ("Ninja", {"head": "#1E1E24", "body": "#1E1E24", "belly": "#E8384F", "leftArm": "#1E1E24",
               "rightArm": "#1E1E24", "leftForearm": "#2C2C36", "rightForearm": "#2C2C36",
               "leftLeg": "#1E1E24", "rightLeg": "#1E1E24", "leftKnee": "#2C2C36", "rightKnee": "#2C2C36"},
     [("headband", "head")], "#50505A", "high"),
    ("Knight", {"head": "#C9CED6", "body": "#9AA3AD", "belly": "#6B4A2B", "leftArm": "#C9CED6",
                "rightArm": "#C9CED6", "leftForearm": "#9AA3AD", "rightForearm": "#9AA3AD",
                "leftLeg": "#9AA3AD", "rightLeg": "#9AA3AD", "leftKnee": "#C9CED6", "rightKnee": "#C9CED6"},
     [("helmet", "head")], None, "none"),
    ("Pirate", {"head": "#F2C9A0", "body": "#FFFFFF", "belly": "#1E1E24", "leftArm": "#E8384F",
                "rightArm": "#E8384F", "leftForearm": "#F2C9A0", "rightForearm": "#F2C9A0",
                "leftLeg": "#2F2F3A", "rightLeg": "#2F2F3A", "leftKnee": "#6B4A2B", "rightKnee": "#6B4A2B"},
     [("bandana", "head"), ("belt", "belly")], None, None),
]
# Eyes a few skins move: a little lower (a nose sits above them) or higher (under a headband).
EYES = {"low": [-0.00031, 0.0245, 0.0172], "high": [-0.00031, 0.0292, 0.0158]}
# Head accessories replace a hat: those skins are worn bare-headed unless the player picks a hat.
HEAD_ACCESSORY_HIDES_HAT = {"antenna", "headband", "helmet", "bandana"}

SKIN_MATERIAL = "looks/materials/skin_rope.json"


def lerp(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def gradient_at(colours, t):
    """The figure's gradient: the eight palette colours as keys at i / 7."""
    t = max(0.0, min(1.0, t)) * (len(colours) - 1)
    i = min(int(t), len(colours) - 2)
    return lerp(colours[i], colours[i + 1], t - i)


def pattern(kind, a, b, part, width=8, height=64):
    """A limb texture: the rope samples its middle column along the limb, so patterns run along v."""
    a, b = byte(rgb(a)), byte(rgb(b))
    seed = sum(ord(c) for c in part)
    rows = []
    for y in range(height):
        v = y / height
        if kind == "stripes":
            on = (y // 8) % 2 == 0
        elif kind == "tiger":
            on = math.sin(v * 31 + seed * 0.7) + 0.6 * math.sin(v * 73 + seed) > 0.7
        elif kind == "dots":
            on = (y % 12) in (5, 6, 7)
        elif kind == "checker":
            on = (y // 6) % 2 == 0
        elif kind == "denim":
            on = (y * 7 + seed) % 5 < 2
        else:  # lava: hot cracks on dark rock
            on = abs(math.sin(v * 23 + seed * 1.3)) > 0.86
        rows.append([a if not on else b] * width)
    return rows


def accessory_template(name):
    """A small object hung on a limb's bone; its own local pose is what the figure shows."""
    parts = {
        "cape": [("Cape", "cube", "#E8384F", (0, 0.0, -0.26), (0.5, 0.55, 0.04))],
        "clown_nose": [("Nose", "sphere", "#E8384F", (0, 0.02, 0.26), (0.12, 0.12, 0.12))],
        "antenna": [("Stick", "cylinder", "#9AA5B1", (0, 0.34, 0), (0.03, 0.14, 0.03)),
                    ("Bulb", "sphere", "#E8384F", (0, 0.5, 0), (0.09, 0.09, 0.09))],
        "headband": [("Band", "cylinder", "#E8384F", (0, 0.12, 0), (0.5, 0.04, 0.5)),
                     ("Tail", "cube", "#E8384F", (0, 0.1, -0.27), (0.06, 0.2, 0.04))],
        "helmet": [("Dome", "sphere", "#C9CED6", (0, 0.12, 0), (0.56, 0.5, 0.56)),
                   ("Visor", "cube", "#4A5560", (0, 0.1, 0.25), (0.34, 0.06, 0.08)),
                   ("Plume", "sphere", "#E8384F", (0, 0.42, -0.05), (0.08, 0.18, 0.2))],
        "bandana": [("Wrap", "sphere", "#E8384F", (0, 0.18, 0), (0.5, 0.3, 0.5)),
                    ("Knot", "sphere", "#E8384F", (0, 0.14, -0.26), (0.1, 0.1, 0.1))],
        "belt": [("Belt", "cylinder", "#6B4A2B", (0, 0, 0), (0.55, 0.05, 0.55)),
                 ("Buckle", "cube", "#F5C518", (0, 0, 0.28), (0.1, 0.08, 0.03))],
    }[name]
    children = []
    for part, prim, colour, pos, scale in parts:
        mat = material("looks/materials/accessory_%s_%s.json" % (name, part.lower()), "Lit", rgb(colour))
        children.append({"name": part, "position": list(pos), "scale": list(scale), "components": [
            {"type": "MeshFilter", "mesh": "primitive:" + prim}, {"type": "MeshRenderer", "materials": [mat]}]})
    path = "looks/templates/accessories/%s.json" % name
    write(path, {"name": name.title().replace("_", ""), "children": children})
    return path


def skin_icon(index, colour_of):
    """A flat picture of the figure: each limb filled with the colour `colour_of(part, v)` gives at
    the limb's height v (0 at the limb's lower end), on a rounded light card."""
    rows = []
    for py in range(ICON):
        row = []
        for px in range(ICON):
            x, y = (px + 0.5) / ICON, 1 - (py + 0.5) / ICON
            c = None
            for part, x0, y0, x1, y1 in ICON_PARTS:
                if x0 <= x <= x1 and y0 <= y <= y1:
                    if part == "head" and (x - 0.5) ** 2 + (y - 0.85) ** 2 > 0.12 ** 2:
                        continue
                    c = byte(colour_of(part, (y - y0) / (y1 - y0)))
            if c is None:
                edge = max(abs(x - 0.5), abs(y - 0.5))
                c = (236, 240, 246, 255) if edge < 0.47 else (0, 0, 0, 0)
            row.append(c)
        rows.append(row)
    path = "looks/icons/skin_%02d.png" % index
    write_png(path, rows)
    return path


def yarn_material(index, colour):
    return material("looks/materials/yarn_%02d.json" % index, "Lit", colour)


def presets():
    """The skin presets in display order (their index is the skin id), with every file they name."""
    out = []

    def base(kind, icon, yarn_colour):
        i = len(out)
        return {"skinType": kind, "skinIcon": icon, "baseMaterial": SKIN_MATERIAL,
                "baseYarnMaterial": yarn_material(i, yarn_colour)}

    for name, colour in SINGLE:
        c = rgb(colour)
        p = base("singleColor", skin_icon(len(out), lambda part, v, c=c: c), c)
        p["baseColor"] = c
        out.append(dict(p, name=name))
    for name, palette in MULTI:
        cols = [rgb(h) for h in palette]

        def colour_of(part, v, cols=cols):
            lo, hi = PART_SPAN[part]
            lo, hi = min(lo, hi), max(lo, hi)
            return gradient_at(cols, lo + (hi - lo) * v)

        p = base("multiColor", skin_icon(len(out), colour_of), cols[0])
        p.update(startColors=cols, yarnColors=[cols[0], cols[3], cols[6]])
        if name == "Fire":
            p.update(hasSmoke=True, smokeColor=[1.0, 0.55, 0.2, 0.6])
        out.append(dict(p, name=name))
    for name, kind, a, b in TEXTURED:
        i = len(out)
        textures = {}
        pixels = {}
        for part in ("head", "body", "belly", "arm", "forearm", "leg", "knee"):
            rows = pattern(kind, a, b, part)
            path = "looks/textures/skin_%02d_%s.png" % (i, part)
            write_png(path, rows)
            textures[part] = path
            pixels[part] = rows

        def colour_of(part, v, pixels=pixels):
            rows = pixels[TEXTURE_OF[part]]
            px = rows[min(len(rows) - 1, int((1 - v) * len(rows)))][0]
            return [c / 255 for c in px[:3]]

        p = base("textured", skin_icon(i, colour_of), rgb(b))
        p["BodyTextures"] = textures
        if name == "Lava":
            p.update(hasSmoke=True, smokeColor=[0.3, 0.3, 0.32, 0.7])
        out.append(dict(p, name=name))
    for name, colours, accessories, smoke, eyes in PARTS:
        cols = {part: rgb(h) for part, h in colours.items()}
        p = base("multiPartsColor", skin_icon(len(out), lambda part, v, cols=cols: cols[part]), cols["body"])
        p["baseMaterial"] = SKIN_MATERIAL
        p["bodyPartColors"] = [{"partParent": part, "color": c} for part, c in cols.items()]
        if accessories:
            p["hasAccessories"] = True
            p["accesories"] = [{"accessoryPrefab": accessory_template(a), "partParent": limb}
                               for a, limb in accessories]
            p["disableHat"] = any(a in HEAD_ACCESSORY_HIDES_HAT for a, _ in accessories)
        if smoke:
            p.update(hasSmoke=True, smokeColor=rgb(smoke)[:3] + [0.6])
        if eyes == "none":
            p["disableEyes"] = True
        elif eyes:
            p.update(overrideEyesPosition=True, eyesPosition=EYES[eyes])
        out.append(dict(p, name=name))
    return out


# ---------------------------------------------------------------- meshes

def lathe(profile, segments=24):
    """A surface of revolution about y from a profile of (radius, height) points traced from the
    bottom of the axis outward, up and back in to the top; each profile step gets its own rings, so
    brims and rims keep sharp edges. Triangles are wound to face out in the game's left-handed space."""
    vertices, normals, uv, triangles = [], [], [], []
    for k in range(len(profile) - 1):
        (r0, y0), (r1, y1) = profile[k], profile[k + 1]
        dr, dy = r1 - r0, y1 - y0
        ln = math.hypot(dr, dy) or 1.0
        nr, ny = dy / ln, -dr / ln  # outward for a profile traced this way
        first = len(vertices)
        for j in range(segments + 1):
            a = 2 * math.pi * j / segments
            ca, sa = math.cos(a), math.sin(a)
            for r, y, v in ((r0, y0, k / (len(profile) - 1)), (r1, y1, (k + 1) / (len(profile) - 1))):
                vertices.append([round(r * ca, 5), round(y, 5), round(r * sa, 5)])
                normals.append([round(nr * ca, 4), round(ny, 4), round(nr * sa, 4)])
                uv.append([round(j / segments, 4), round(v, 4)])
        for j in range(segments):
            a0, b0 = first + 2 * j, first + 2 * j + 1
            a1, b1 = first + 2 * (j + 1), first + 2 * (j + 1) + 1
            for tri in ((a0, b0, b1), (a0, b1, a1)):
                add_facing(tri, vertices, normals, triangles)
    return {"vertices": vertices, "normals": normals, "uv": uv, "triangles": triangles}


def add_facing(tri, vertices, normals, triangles):
    """Adds the triangle wound so that cross(b - a, c - a) points along its vertices' normal; a
    triangle that collapsed onto the axis is left out."""
    a, b, c = (vertices[i] for i in tri)
    u = [b[i] - a[i] for i in range(3)]
    w = [c[i] - a[i] for i in range(3)]
    n = [u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]]
    if sum(x * x for x in n) < 1e-12:
        return
    ref_n = [sum(normals[i][k] for i in tri) for k in range(3)]
    if sum(n[k] * ref_n[k] for k in range(3)) < 0:
        tri = (tri[0], tri[2], tri[1])
    triangles.extend(tri)


def box(lo, hi):
    """An axis-aligned box as a mesh."""
    vertices, normals, uv, triangles = [], [], [], []
    for axis in range(3):
        for side in (-1, 1):
            n = [0, 0, 0]
            n[axis] = side
            u, v = [a for a in range(3) if a != axis]
            first = len(vertices)
            for a, b in ((0, 0), (1, 0), (1, 1), (0, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = hi[axis] if side > 0 else lo[axis]
                p[u] = hi[u] if a else lo[u]
                p[v] = hi[v] if b else lo[v]
                vertices.append([round(x, 5) for x in p])
                normals.append(list(n))
                uv.append([a, b])
            for tri in ((first, first + 1, first + 2), (first, first + 2, first + 3)):
                add_facing(tri, vertices, normals, triangles)
    return {"vertices": vertices, "normals": normals, "uv": uv, "triangles": triangles}


def merge(*meshes):
    out = {"vertices": [], "normals": [], "uv": [], "triangles": []}
    for m in meshes:
        base = len(out["vertices"])
        for key in ("vertices", "normals", "uv"):
            out[key] += m[key]
        out["triangles"] += [i + base for i in m["triangles"]]
    return out


def moved(m, offset, scale=(1, 1, 1), swap_yz=False):
    """The mesh scaled, optionally turned so its y axis lies along x (a wheel), then moved."""
    def tr(p, s):
        x, y, z = (p[i] * s[i] for i in range(3))
        if swap_yz:
            x, y = y, -x
        return [x, y, z]
    out = dict(m)
    out["vertices"] = [[round(c + o, 5) for c, o in zip(tr(p, scale), offset)] for p in m["vertices"]]
    out["normals"] = [[round(c, 4) for c in tr(n, (1, 1, 1))] for n in m["normals"]]
    return out


# ---------------------------------------------------------------- hats

# id: (name, profile (radius, height), colour, accent (profile, colour) or None, tilt degrees)
HATS = {
    1: ("Beanie", [(0, 0), (0.25, 0), (0.26, 0.12), (0.22, 0.24), (0.12, 0.31), (0, 0.33)], "#E8384F",
        ([(0, 0.32), (0.07, 0.32), (0.07, 0.4), (0, 0.42)], "#FFFFFF"), 0),
    2: ("Cap", [(0, 0), (0.25, 0), (0.25, 0.1), (0.2, 0.2), (0, 0.24)], "#4C9BFF", None, -8),
    3: ("Bowler", [(0, 0), (0.36, 0), (0.36, 0.03), (0.23, 0.04), (0.24, 0.2), (0.15, 0.28), (0, 0.3)],
        "#2C2C36", None, 0),
    4: ("Fez", [(0, 0), (0.22, 0), (0.18, 0.28), (0, 0.28)], "#C8102E",
        ([(0, 0.27), (0.02, 0.27), (0.02, 0.36), (0, 0.36)], "#1E1E24"), 6),
    5: ("Chef", [(0, 0), (0.24, 0), (0.24, 0.14), (0.33, 0.28), (0.3, 0.42), (0.12, 0.48), (0, 0.48)],
        "#FFFFFF", None, 0),
    6: ("Party", [(0, 0), (0.22, 0), (0, 0.55)], "#FF7EB6",
        ([(0, 0.53), (0.06, 0.55), (0.05, 0.61), (0, 0.62)], "#F5C518"), 5),
    7: ("Top Hat", [(0, 0), (0.4, 0), (0.4, 0.03), (0.22, 0.04), (0.22, 0.5), (0, 0.5)], "#1E1E24",
        ([(0, 0.1), (0.226, 0.1), (0.226, 0.17), (0, 0.17)], "#E8384F"), 0),
    8: ("Cowboy", [(0, 0), (0.46, 0), (0.5, 0.06), (0.42, 0.05), (0.24, 0.06), (0.25, 0.26), (0.14, 0.32),
                   (0, 0.3)], "#A0662E", None, -6),
    9: ("Witch", [(0, 0), (0.44, 0), (0.44, 0.03), (0.22, 0.04), (0.13, 0.35), (0.05, 0.6), (0, 0.66)],
        "#5B2C83", ([(0, 0.06), (0.205, 0.06), (0.19, 0.12), (0, 0.12)], "#F5C518"), 8),
    10: ("Crown", [(0, 0), (0.25, 0), (0.27, 0.22), (0.2, 0.22), (0, 0.05)], "#F5C518",
         ([(0, 0.22), (0.04, 0.22), (0.04, 0.29), (0, 0.3)], "#E8384F"), 0),
    11: ("Helmet", [(0, 0), (0.3, 0), (0.3, 0.08), (0.26, 0.2), (0.16, 0.29), (0, 0.31)], "#F5C518",
         ([(0, 0.28), (0.04, 0.3), (0.04, 0.36), (0, 0.36)], "#E8384F"), 0),
    12: ("Viking", [(0, 0), (0.27, 0), (0.27, 0.1), (0.22, 0.22), (0.1, 0.3), (0, 0.31)], "#9AA3AD",
         ([(0, 0.0), (0.285, 0.0), (0.285, 0.06), (0, 0.06)], "#6B4A2B"), 0),
    13: ("Propeller", [(0, 0), (0.25, 0), (0.25, 0.1), (0.2, 0.22), (0, 0.26)], "#3FBF5A",
         ([(0, 0.25), (0.02, 0.25), (0.02, 0.34), (0.2, 0.34), (0.2, 0.36), (0, 0.36)], "#E8384F"), 0),
    14: ("Sombrero", [(0, 0), (0.58, 0), (0.62, 0.08), (0.5, 0.05), (0.2, 0.06), (0.16, 0.34), (0, 0.37)],
         "#E3B23C", ([(0, 0.07), (0.195, 0.07), (0.185, 0.14), (0, 0.14)], "#C8102E"), 0),
    15: ("Halo", [(0.16, 0.3), (0.26, 0.3), (0.26, 0.34), (0.16, 0.34), (0.16, 0.3)], "#FFE38A", None, 0),
    16: ("Graduate", [(0, 0), (0.24, 0), (0.24, 0.16), (0, 0.16)], "#1E1E24",
         ([(0, 0.16), (0.42, 0.16), (0.42, 0.19), (0, 0.19)], "#1E1E24"), 0),
    17: ("Pumpkin", [(0, 0), (0.24, 0), (0.3, 0.1), (0.28, 0.24), (0.14, 0.32), (0, 0.31)], "#FF8A1F",
         ([(0, 0.3), (0.04, 0.3), (0.04, 0.42), (0, 0.42)], "#3F7F35"), 0),
}
# The track hands hats out in this order.
HATS_UNLOCK_ORDER = [6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17]
# Hats rest on the crown of the head, a little down over it.
HAT_REST = [0, -0.06, 0]


def hat_icon(profile, colour, accent):
    """The hat's side view, flat, on a rounded light card."""
    shapes = [(profile, byte(rgb(colour)))] + ([(accent[0], byte(rgb(accent[1])))] if accent else [])
    top = max(y for p, _ in shapes for _, y in p)
    wide = max(r for p, _ in shapes for r, _ in p)
    scale = 0.8 / max(top, 2 * wide)
    rows = []
    for py in range(ICON):
        row = []
        for px in range(ICON):
            x = ((px + 0.5) / ICON - 0.5) / scale
            y = (1 - (py + 0.5) / ICON - 0.5) / scale + top / 2
            c = None
            for prof, col in shapes:
                if inside_profile(prof, abs(x), y):
                    c = col
            if c is None:
                edge = max(abs((px + 0.5) / ICON - 0.5), abs((py + 0.5) / ICON - 0.5))
                c = (236, 240, 246, 255) if edge < 0.47 else (0, 0, 0, 0)
            row.append(c)
        rows.append(row)
    return rows


def inside_profile(profile, r, y):
    """Whether (r, y) lies inside the closed outline of the profile and the axis."""
    pts = list(profile) + [(0, profile[-1][1]), (0, profile[0][1])]
    inside = False
    for (r0, y0), (r1, y1) in zip(pts, pts[1:] + pts[:1]):
        if (y0 > y) != (y1 > y) and r < r0 + (y - y0) * (r1 - r0) / (y1 - y0):
            inside = not inside
    return inside


def hats():
    """Hat objects for the scene's hat rack (id order, 0 the bare head) and the pickup's models."""
    worn = [{"name": "Hat0"}]
    models = []
    icons = {}
    for hat_id in sorted(HATS):
        name, profile, colour, accent, tilt = HATS[hat_id]
        mesh_path = "looks/meshes/hat_%02d.mesh.json" % hat_id
        write(mesh_path, lathe(profile))
        mat = material("looks/materials/hat_%02d.json" % hat_id, "Lit", rgb(colour))
        children = []
        if accent:
            accent_path = "looks/meshes/hat_%02d_accent.mesh.json" % hat_id
            write(accent_path, lathe(accent[0]))
            accent_mat = material("looks/materials/hat_%02d_accent.json" % hat_id, "Lit", rgb(accent[1]))
            children.append({"name": "Accent", "components": [
                {"type": "MeshFilter", "mesh": accent_path}, {"type": "MeshRenderer", "materials": [accent_mat]}]})
        icon = "looks/icons/hat_%02d.png" % hat_id
        write_png(icon, hat_icon(profile, colour, accent))
        icons[hat_id] = icon
        node = {"name": "Hat%d" % hat_id, "active": False, "position": HAT_REST, "rotation": [tilt, 0, 0],
                "components": [{"type": "MeshFilter", "mesh": mesh_path},
                               {"type": "MeshRenderer", "materials": [mat]}],
                "children": children}
        worn.append(node)
        if hat_id in HATS_UNLOCK_ORDER:
            models.append(dict(node, name="Model%d" % hat_id, position=[0, 0, 0], rotation=[0, 0, 0],
                               scale=[2.2, 2.2, 2.2], active=hat_id == HATS_UNLOCK_ORDER[0]))
    return worn, models, icons


def hat_pickup(models):
    """The track's hat pickup: a trigger tagged "Hat" that floats the next hat to win."""
    path = "looks/templates/hat_pickup.json"
    write(path, {"id": "hatPickup", "name": "HatPickup", "tag": "Hat", "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.2, 0], "size": [2.2, 2.4, 1.2]},
        {"type": "CollectableHat", "hatsToUnlock": [{"ref": "hatPickup/Models/" + m["name"]} for m in models]}],
        "children": [{"name": "Models", "position": [0, 1.1, 0], "children": models}]})
    return path


# ---------------------------------------------------------------- vehicles

def wheel(x, y, z, r, width):
    return moved(lathe([(0, -width / 2), (r, -width / 2), (r, width / 2), (0, width / 2)], 16), (x, y, z),
                 swap_yz=True)


VEHICLES = {  # id: (name, body colour, parts builder); 5 is the main vehicle
    1: ("Skateboard", "#E8384F", lambda: [box((-0.2, 0.1, -0.55), (0.2, 0.14, 0.55))],
        lambda: [wheel(x, 0.06, z, 0.06, 0.06) for x in (-0.15, 0.15) for z in (-0.4, 0.4)]),
    2: ("Scooter", "#3FBF5A", lambda: [box((-0.12, 0.1, -0.5), (0.12, 0.16, 0.45)),
                                       box((-0.04, 0.16, 0.38), (0.04, 1.0, 0.45)),
                                       box((-0.3, 0.95, 0.38), (0.3, 1.0, 0.45))],
        lambda: [wheel(0, 0.1, z, 0.1, 0.08) for z in (-0.45, 0.45)]),
    3: ("Bike", "#4C9BFF", lambda: [box((-0.04, 0.45, -0.45), (0.04, 0.52, 0.45)),
                                    box((-0.04, 0.5, -0.2), (0.04, 0.8, -0.12)),
                                    box((-0.12, 0.8, -0.28), (0.12, 0.84, -0.08)),
                                    box((-0.3, 0.9, 0.38), (0.3, 0.94, 0.44))],
        lambda: [wheel(0, 0.32, z, 0.32, 0.06) for z in (-0.55, 0.55)]),
    4: ("Kart", "#F5C518", lambda: [box((-0.45, 0.12, -0.7), (0.45, 0.35, 0.7)),
                                    box((-0.3, 0.35, -0.5), (0.3, 0.7, -0.35))],
        lambda: [wheel(x, 0.16, z, 0.16, 0.14) for x in (-0.5, 0.5) for z in (-0.5, 0.5)]),
    5: ("Motorbike", "#8E4FD6", lambda: [box((-0.16, 0.35, -0.6), (0.16, 0.7, 0.5)),
                                         box((-0.12, 0.7, -0.5), (0.12, 0.78, 0.0)),
                                         box((-0.35, 0.95, 0.45), (0.35, 1.0, 0.52)),
                                         box((-0.05, 0.6, 0.45), (0.05, 0.98, 0.52))],
        lambda: [wheel(0, 0.3, z, 0.3, 0.14) for z in (-0.7, 0.7)]),
}


def side_icon(body, wheels, colour):
    """The vehicle from its left side, flat: body in its colour, wheels dark."""
    def spans(meshes):
        out = []
        for m in meshes:
            zs = [v[2] for v in m["vertices"]]
            ys = [v[1] for v in m["vertices"]]
            out.append((min(zs), min(ys), max(zs), max(ys)))
        return out
    b, w = spans(body), spans(wheels)
    z0 = min(s[0] for s in b + w)
    z1 = max(s[2] for s in b + w)
    y1 = max(s[3] for s in b + w)
    scale = 0.8 / max(z1 - z0, y1)
    col, dark = byte(rgb(colour)), (40, 40, 48, 255)
    rows = []
    for py in range(ICON):
        row = []
        for px in range(ICON):
            z = ((px + 0.5) / ICON - 0.5) / scale + (z0 + z1) / 2
            y = (1 - (py + 0.5) / ICON - 0.5) / scale + y1 / 2
            c = None
            for (a, bb, cc, d) in w:
                r = (cc - a) / 2
                if (z - (a + cc) / 2) ** 2 + (y - (bb + d) / 2) ** 2 <= r * r:
                    c = dark
            for (a, bb, cc, d) in b:
                if a <= z <= cc and bb <= y <= d:
                    c = col
            if c is None:
                edge = max(abs((px + 0.5) / ICON - 0.5), abs((py + 0.5) / ICON - 0.5))
                c = (236, 240, 246, 255) if edge < 0.47 else (0, 0, 0, 0)
            row.append(c)
        rows.append(row)
    return rows


def vehicles():
    listing = []
    for vid in sorted(VEHICLES):
        name, colour, body_parts, wheel_parts = VEHICLES[vid]
        body, wheels = body_parts(), wheel_parts()
        body_path = "looks/meshes/vehicle_%d_body.mesh.json" % vid
        wheels_path = "looks/meshes/vehicle_%d_wheels.mesh.json" % vid
        write(body_path, merge(*body))
        write(wheels_path, merge(*wheels))
        body_mat = material("looks/materials/vehicle_%d.json" % vid, "Lit", rgb(colour))
        wheel_mat = material("looks/materials/vehicle_wheel.json", "Lit", rgb("#28282F"))
        icon = "looks/icons/vehicle_%d.png" % vid
        write_png(icon, side_icon(body, wheels, colour))
        template = "looks/templates/vehicles/vehicle_%d.json" % vid
        write(template, {"name": name, "children": [
            {"name": "Body", "components": [{"type": "MeshFilter", "mesh": body_path},
                                            {"type": "MeshRenderer", "materials": [body_mat]}]},
            {"name": "Wheels", "components": [{"type": "MeshFilter", "mesh": wheels_path},
                                              {"type": "MeshRenderer", "materials": [wheel_mat]}]}]})
        listing.append({"id": vid, "name": name, "model": template, "icon": icon, "main": vid == 5})
    write("looks/vehicles.json", listing)
    return listing


# ---------------------------------------------------------------- road looks

ROADS = [  # name, two tones, tile pattern, tiling of (road, walls), tint
    ("Asphalt", "#8C8C94", "#7A7A82", "speckle", [1, 24], [1, 24], "#FFFFFF"),
    ("Brick", "#B5654A", "#8E4A36", "brick", [2, 40], [1, 40], "#FFFFFF"),
    ("Wood", "#C08A55", "#9A6A3E", "planks", [1, 30], [1, 30], "#FFF4E6"),
    ("Candy", "#FF9CC8", "#FFFFFF", "stripes", [1, 20], [1, 20], "#FFFFFF"),
]


def road_texture(a, b, kind, size=32):
    a, b = byte(rgb(a)), byte(rgb(b))
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if kind == "speckle":
                on = (x * 7 + y * 13 + (x * y) % 5) % 11 == 0
            elif kind == "brick":
                shift = 8 if (y // 8) % 2 else 0
                on = y % 8 == 0 or (x + shift) % 16 == 0
            elif kind == "planks":
                on = x % 8 == 0 or (y + (x // 8) * 11) % 32 == 0
            else:
                on = (x + y) // 8 % 2 == 0
            row.append(b if on else a)
        rows.append(row)
    return rows


def roads():
    looks = []
    for i, (name, a, b, kind, road_tiling, wall_tiling, tint) in enumerate(ROADS):
        path = "looks/textures/road_%d.png" % i
        write_png(path, road_texture(a, b, kind))
        looks.append({"texture": path, "textureSizes": [road_tiling, wall_tiling], "textureTint": rgb(tint)})
    return looks


# ---------------------------------------------------------------- figure parts

def eye_materials():
    return (material("looks/materials/eye_white.json", "Lit", [1, 1, 1, 1]),
            material("looks/materials/eye_pupil.json", "Lit", rgb("#1E1E24")))


def main():
    material(SKIN_MATERIAL, "Rope", [1, 1, 1, 1], _MeshClip=1.0, _MeshSpline=1.0)
    skins = presets()
    worn, models, icons = hats()
    hat_pickup(models)
    vehicles()
    eye_materials()
    # The level's second and third yarn materials (its first is the pickups' own).
    material("looks/materials/yarn_b.json", "Lit", rgb("#FF5A5A"))
    material("looks/materials/yarn_c.json", "Lit", rgb("#59D966"))
    write("looks/road_looks.json", roads())
    write("looks/skins.json", [{k: v for k, v in s.items()} for s in skins])
    write("looks/hats.json", {"hats": worn, "hatsUnlockOrder": HATS_UNLOCK_ORDER,
                              "icons": {str(k): v for k, v in icons.items()}})


if __name__ == "__main__":
    main()
