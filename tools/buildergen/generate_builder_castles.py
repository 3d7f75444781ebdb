#!/usr/bin/env python3
"""Writes the player's own castles, the ones hammers build in the castle builder:

    data/templates/builder/castles.json   the turntable holding every castle (inactive roots), each
                                          castle's pieces in build order with their decorations
                                          (roofs, flags) as children
    data/castles/builder_castles.json     the castle records in building order: name, root, the
                                          pieces' paths under the turntable, required hammers,
                                          colours and the volume clamp
    data/materials/builder_*.json         the reveal materials of the pieces, the decorations' and
                                          the silhouette of castles not reached yet

The pieces reuse the enemy castles' block and roof meshes (tools/castlegen), drawn whole. Pieces
are listed bottom-up, so a castle rises from its walls to its towers. Every block's origin is at its
base, so the reveal shader grows each piece up out of its bounds.

    python3 tools/buildergen/generate_builder_castles.py
"""
import json
import os

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")

# The block meshes are a few units a side, so the volume clamp of the records is in those units:
# the smallest wall counts as 3 on a thin axis, nothing counts above 16.
MIN_SIZE = 3
MAX_SIZE = 16

STONES = {
    "builder_stone_a": [0.86, 0.8, 0.7, 1],
    "builder_stone_b": [0.72, 0.74, 0.82, 1],
    "builder_stone_c": [0.9, 0.72, 0.56, 1],
}
ROOFS = {"builder_roof_red": [0.85, 0.25, 0.22, 1], "builder_roof_blue": [0.25, 0.45, 0.9, 1]}


def write_json(path, value, compact=False):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        if compact:
            json.dump(value, f, separators=(",", ":"))
        else:
            json.dump(value, f, indent=1)
        f.write("\n")


def materials():
    for name, colour in STONES.items():
        # "_MaskAmount" is listed so that a castle given back its own materials finds it to reset.
        write_json("materials/%s.json" % name, {"shader": "CastleReveal",
                                                "properties": {"_BaseColor": colour, "_MaskAmount": 1}})
    for name, colour in ROOFS.items():
        write_json("materials/%s.json" % name, {"shader": "Lit", "properties": {"_BaseColor": colour}})
    write_json("materials/builder_flag.json", {"shader": "Lit", "properties": {"_BaseColor": [0.98, 0.82, 0.2, 1]}})
    write_json("materials/builder_silhouette.json", {"shader": "Unlit", "properties": {"_BaseColor": [0.2, 0.16, 0.3, 1]}})


def block(w, h, d):
    return "meshes/castle/block_%dx%dx%d.mesh.json" % (w, h, d)


def piece(name, mesh, material, position, decorations=()):
    return {"name": name, "mesh": mesh, "material": material, "position": list(position),
            "decorations": list(decorations)}


def roof(height, material):
    return {"name": "Roof", "mesh": "meshes/castle/roof_4p5.mesh.json", "material": material,
            "position": [0, height, 0]}


def flag(height):
    return {"name": "Flag", "mesh": "meshes/castle/flag.mesh.json", "material": "materials/builder_flag.json",
            "position": [0, height, 0]}


def tower(name, x, z, height, stone, roof_material):
    return piece(name, block(4, height, 4), stone, (x, 0, z), [roof(height, roof_material)])


# The castles in building order: each a list of pieces, bottom-up. Later castles have more pieces
# and ask for more hammers.
def castle_layouts():
    a, b, c = ("materials/%s.json" % s for s in STONES)
    red, blue = ("materials/%s.json" % r for r in ROOFS)
    return [
        ("COTTAGE KEEP", 100, [
            piece("Base", block(10, 10, 8), a, (0, 0, 0)),
            tower("TowerLeft", -7, 0, 8, a, red),
            tower("TowerRight", 7, 0, 8, a, red),
            piece("Gate", block(6, 4, 2), b, (0, 0, -5), [flag(4)])]),
        ("RIVER FORT", 160, [
            piece("WallFront", block(7, 5, 2), b, (0, 0, -7)),
            piece("WallBack", block(7, 5, 2), b, (0, 0, 7)),
            piece("Keep", block(8, 8, 6), a, (0, 0, 0), [flag(8)]),
            tower("TowerA", -7, -7, 10, b, blue),
            tower("TowerB", 7, -7, 10, b, blue),
            tower("TowerC", -7, 7, 11, b, blue),
            tower("TowerD", 7, 7, 11, b, blue)]),
        ("SUNSTONE HALL", 240, [
            piece("Hall", block(12, 12, 8), c, (0, 0, 0)),
            piece("WallLeft", block(6, 6, 2), c, (-9, 0, -5)),
            piece("WallRight", block(6, 6, 2), c, (9, 0, -5)),
            tower("TowerLeft", -9, 2, 12, a, red),
            tower("TowerRight", 9, 2, 12, a, red),
            piece("Spire", block(4, 6, 4), a, (0, 12, 0), [roof(6, red), flag(8)])]),
        ("HIGH CITADEL", 340, [
            piece("Plinth", block(14, 15, 10), b, (0, 0, 0)),
            piece("GateLeft", block(5, 4, 1), a, (-3, 0, -6)),
            piece("GateRight", block(5, 4, 1), a, (3, 0, -6)),
            tower("TowerA", -9, -4, 12, a, blue),
            tower("TowerB", 9, -4, 12, a, blue),
            tower("TowerC", -9, 4, 13, a, blue),
            tower("TowerD", 9, 4, 13, a, blue),
            piece("Crown", block(8, 9, 8), c, (0, 15, 0), [flag(9)])]),
        ("SKY PALACE", 460, [
            piece("Court", block(14, 16, 10), c, (0, 0, 0)),
            piece("WingLeft", block(7, 6, 2), c, (-10, 0, -4)),
            piece("WingRight", block(7, 6, 2), c, (10, 0, -4)),
            tower("TowerA", -10, 3, 13, b, red),
            tower("TowerB", 10, 3, 13, b, red),
            piece("Keep", block(10, 11, 8), a, (0, 16, 0)),
            piece("Spire", block(4, 12, 4), b, (0, 27, 0), [roof(12, red), flag(14)])]),
    ]


# Backdrop, island bottom and island top of each castle.
COLOURS = [
    ([0.55, 0.78, 0.95, 1], [0.52, 0.4, 0.3, 1], [0.46, 0.74, 0.36, 1]),
    ([0.62, 0.86, 0.8, 1], [0.45, 0.42, 0.38, 1], [0.4, 0.7, 0.45, 1]),
    ([0.98, 0.8, 0.58, 1], [0.6, 0.42, 0.28, 1], [0.82, 0.72, 0.4, 1]),
    ([0.72, 0.66, 0.92, 1], [0.4, 0.36, 0.46, 1], [0.6, 0.75, 0.5, 1]),
    ([0.95, 0.7, 0.82, 1], [0.5, 0.36, 0.42, 1], [0.9, 0.9, 0.95, 1]),
]


def node(p, with_decorations):
    n = {"name": p["name"], "position": p["position"], "components": [
        {"type": "MeshFilter", "mesh": p["mesh"]}, {"type": "MeshRenderer", "materials": [p["material"]]}]}
    if with_decorations and p.get("decorations"):
        n["children"] = [node(d, False) for d in p["decorations"]]
    return n


def main():
    materials()
    castles, records = [], []
    for i, (name, hammers, pieces) in enumerate(castle_layouts()):
        root = "Castle_%02d" % (i + 1)
        castles.append({"name": root, "active": False, "children": [node(p, True) for p in pieces]})
        background, bottom, top = COLOURS[i]
        records.append({
            "castleName": name, "castleRoot": root,
            "renderers": ["%s/%s" % (root, p["name"]) for p in pieces],
            "childRenderers": ["%s/%s/%s" % (root, p["name"], d["name"]) for p in pieces for d in p["decorations"]],
            "requiredHammers": hammers, "backgroundColor": background, "islandBottom": bottom, "islandTop": top,
            "minSize": MIN_SIZE, "maxSize": MAX_SIZE})
    write_json("templates/builder/castles.json", {"name": "Turntable", "children": castles})
    write_json("castles/builder_castles.json", records)


if __name__ == "__main__":
    main()
