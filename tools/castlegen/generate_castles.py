#!/usr/bin/env python3
"""Writes the ten enemy castles (one per tier): their part meshes, the fracture pieces that tile
each part exactly, materials, roofs and flags, and the castle models; then builds every castle with
the game's own code (castle-bake) and writes the connection lists it bakes into the models.

    python3 tools/castlegen/generate_castles.py [--baker PATH]

The baker is built with the game (`cmake --build --preset test --target castle-bake`); the default
path is build/test/tools/castlegen/castle-bake, or $CASTLE_BAKE.

Every length is a multiple of 1/4 and no part is rotated, so the pieces' world bounds are exact
and two pieces that share a face always overlap by the closed-interval test the baker uses.
"""
import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
DATA = os.path.join(ROOT, "data")
POOL_PIECES = 2000


def write_json(path, value, compact=True):
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        if compact:
            json.dump(value, f, separators=(",", ":"))
        else:
            json.dump(value, f, indent=1)
        f.write("\n")


def num(v):
    """Lengths are quarters: written as ints where whole, so the files stay short and exact."""
    return int(v) if float(v).is_integer() else float(v)


def tag(v):
    return ("%g" % v).replace(".", "p")


# ---------------------------------------------------------------- meshes

FACES = [  # normal, the four corners (as signs of x, y, z), wound to face the normal in our space
    ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
    ((-1, 0, 0), [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)]),
    ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
    ((0, -1, 0), [(-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1)]),
    ((0, 0, 1), [(1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1)]),
    ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)]),
]


def box_mesh(size, base=False):
    """A box of `size`, centred on its pivot (or standing on it when `base`)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    dy = hy if base else 0
    verts, normals, uv, tris = [], [], [], []
    for normal, corners in FACES:
        start = len(verts)
        for (sx, sy, sz), (u, v) in zip(corners, [(0, 0), (0, 1), (1, 1), (1, 0)]):
            verts.append([num(sx * hx), num(sy * hy + dy), num(sz * hz)])
            normals.append(list(normal))
            uv.append([u, v])
        tris += [start, start + 1, start + 2, start, start + 2, start + 3]
    return {"vertices": verts, "normals": normals, "uv": uv, "triangles": tris}


def brick_path(size):
    path = "meshes/castle/brick_%sx%sx%s.mesh.json" % tuple(tag(s) for s in size)
    return path, box_mesh(size)


def block_path(size):
    path = "meshes/castle/block_%sx%sx%s.mesh.json" % tuple(tag(s) for s in size)
    return path, box_mesh(size, base=True)


def roof_mesh(side, height):
    """A four-sided roof standing on its pivot: convex, one flat base and four sloped faces."""
    h = side / 2
    base = [(-h, 0, -h), (-h, 0, h), (h, 0, h), (h, 0, -h)]
    apex = (0, height, 0)
    verts, tris = [], []
    # Base faces down: (a, b, c) with cross(b - a, c - a) pointing to -y.
    for p in [base[0], base[3], base[2], base[1]]:
        verts.append([num(c) for c in p])
    tris += [0, 1, 2, 0, 2, 3]
    for i in range(4):
        a, b = base[i], base[(i + 1) % 4]
        start = len(verts)
        for p in (a, apex, b):
            verts.append([num(c) for c in p])
        tris += [start, start + 1, start + 2]
    return {"vertices": verts, "triangles": tris}


def flag_mesh():
    """A pole with its cloth, standing on its pivot: one unbroken piece."""
    pole, cloth = box_mesh((0.25, 3, 0.25), base=True), box_mesh((1.5, 1, 0.125), base=True)
    for v in cloth["vertices"]:
        v[0] = num(v[0] + 0.875)
        v[1] = num(v[1] + 2)
    n = len(pole["vertices"])
    return {"vertices": pole["vertices"] + cloth["vertices"], "normals": pole["normals"] + cloth["normals"],
            "uv": pole["uv"] + cloth["uv"], "triangles": pole["triangles"] + [i + n for i in cloth["triangles"]]}


# ---------------------------------------------------------------- fracture

def segments(length, brick, offset):
    """Cuts [-length/2, length/2] every `brick`, starting `offset` in: running bond."""
    cuts = [-length / 2]
    at = -length / 2 + (offset if offset > 0 else brick)
    while at < length / 2 - 1e-9:
        cuts.append(at)
        at += brick
    cuts.append(length / 2)
    return [(a, b) for a, b in zip(cuts, cuts[1:]) if b - a > 1e-9]


def fracture(size, brick, meshes):
    """Boxes that tile a block of `size` standing on its pivot, rows staggered by half a brick."""
    w, h, d = size
    bx, by, bz = brick
    pieces = []
    rows = int(round(h / by))
    for r in range(rows):
        y0 = r * by
        xs = segments(w, bx, bx / 2 if r % 2 else 0)
        zs = segments(d, bz, bz / 2 if r % 2 and d > bz else 0)
        for x0, x1 in xs:
            for z0, z1 in zs:
                piece = (x1 - x0, by, z1 - z0)
                path, mesh = brick_path(piece)
                meshes[path] = mesh
                pieces.append((path, [num((x0 + x1) / 2), num(y0 + by / 2), num((z0 + z1) / 2)]))
    return pieces


def part_model(size, brick, meshes):
    static_path, static_mesh = block_path(size)
    meshes[static_path] = static_mesh
    pieces = fracture(size, brick, meshes)
    return {"staticMesh": static_path, "partsMeshes": [p for p, _ in pieces],
            "partsLocalPositions": [pos for _, pos in pieces]}, len(pieces)


# ---------------------------------------------------------------- castles

STONES = [("castle_stone_a", [0.78, 0.74, 0.66, 1]), ("castle_stone_b", [0.66, 0.68, 0.72, 1]),
          ("castle_stone_c", [0.82, 0.66, 0.52, 1])]
ROOFS = [("castle_roof_red", [0.78, 0.22, 0.2, 1]), ("castle_roof_blue", [0.25, 0.38, 0.75, 1])]
FLAG = ("castle_flag", [0.98, 0.82, 0.2, 1])
ROOF_HEIGHT = 2
TOWER = 4          # a tower's side
WORLD_COUNT = 3    # island environments the castles cycle through


def material(name):
    return "materials/%s.json" % name


def tier_layout(t):
    """Sizes of tier t (1..10): towers per wall, which walls, the gap a fence fills, heights."""
    towers = [2, 2, 2, 3, 3, 3, 4, 4, 4, 5][t - 1]
    back = t >= 3
    gap = [4, 5, 6, 5, 6, 6, 6, 7, 7, 6][t - 1]
    fence_h = [3, 3, 4, 4, 4, 5, 5, 5, 6, 6][t - 1]
    fence_d = 1 if t < 5 else 2
    keep = ([6, 8, 8, 10, 10, 12, 12, 12, 14, 14][t - 1], 6 + t, [6, 6, 8, 8, 8, 8, 10, 10, 10, 10][t - 1])
    tower_h = [6, 8, 7, 8, 10, 10, 11, 12, 13, 13][t - 1]
    return towers, back, gap, fence_h, fence_d, keep, tower_h


def castle_model(t, meshes):
    towers, back, gap, fence_h, fence_d, keep, tower_h = tier_layout(t)
    stone = STONES[(t - 1) % len(STONES)][0]
    roof = ROOFS[(t - 1) % len(ROOFS)][0]
    fence, n_fence = part_model((gap, fence_h, fence_d), (2, 1, 1), meshes)
    tower, n_tower = part_model((TOWER, tower_h, TOWER), (2, 1, 2), meshes)
    main, n_main = part_model(keep, (2, 1, 2), meshes)
    roof_path = "meshes/castle/roof_%s.mesh.json" % tag(TOWER + 0.5)
    meshes[roof_path] = roof_mesh(TOWER + 0.5, ROOF_HEIGHT)
    flag_path = "meshes/castle/flag.mesh.json"
    meshes[flag_path] = flag_mesh()

    span = (towers - 1) * (gap + TOWER)
    front_z = -(keep[2] / 2 + 3 + TOWER / 2)
    back_z = keep[2] / 2 + 3 + TOWER / 2
    parts = []

    def place(kind, x, z, accessories=()):
        parts.append({"type": kind, "partLocalPosition": [num(x), 0, num(z)], "material": material(stone),
                      "accessories": list(accessories)})

    roof_acc = {"position": [0, tower_h, 0], "accessoryMaterial": material(roof), "accessoryMesh": roof_path}
    tower_flag = {"position": [0, tower_h + ROOF_HEIGHT - 0.25, 0], "accessoryMaterial": material(FLAG[0]),
                  "accessoryMesh": flag_path}
    keep_flag = {"position": [1, keep[1], 1], "accessoryMaterial": material(FLAG[0]), "accessoryMesh": flag_path}
    place("castle", 0, 0, [keep_flag])
    for z in [front_z] + ([back_z] if back else []):
        for i in range(towers):
            x = -span / 2 + i * (gap + TOWER)
            flagged = i in (0, towers - 1)
            place("tower", x, z, [roof_acc] + ([tower_flag] if flagged else []))
            if i + 1 < towers:
                place("fence", x + TOWER / 2 + gap / 2, z)
    model = {"castlePartsModels": [fence, tower, main], "castleParts": parts, "connections": [],
             "overrideObjectActivation": [], "upgradesEfficiencyLevel": 2 + t, "worldID": (t - 1) % WORLD_COUNT}
    count = sum({"fence": n_fence, "tower": n_tower, "castle": n_main}[p["type"]] + len(p["accessories"])
                for p in parts)
    return model, count


def materials():
    for name, color in STONES + ROOFS + [FLAG]:
        write_json("materials/%s.json" % name, {"shader": "Lit", "properties": {"_BaseColor": color}},
                   compact=False)


def bake(baker, paths):
    if not os.path.exists(baker):
        sys.exit("generate_castles: no connection baker at %s; build it with "
                 "`cmake --build --preset test --target castle-bake` or set CASTLE_BAKE" % baker)
    done = subprocess.run([baker, DATA] + paths, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("generate_castles: castle-bake failed:\n" + done.stderr)
    return json.loads(done.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--baker", default=os.environ.get(
        "CASTLE_BAKE", os.path.join(ROOT, "build", "test", "tools", "castlegen", "castle-bake")))
    args = parser.parse_args()
    materials()
    meshes, models = {}, {}
    for t in range(1, 11):
        model, count = castle_model(t, meshes)
        if count > POOL_PIECES:
            sys.exit("generate_castles: tier %d needs %d pieces, past the pool's %d" % (t, count, POOL_PIECES))
        models["castles/castle_%02d.json" % t] = model
        print("tier %2d: %4d pieces, %2d parts" % (t, count, len(model["castleParts"])))
    for path, mesh in sorted(meshes.items()):
        write_json(path, mesh)
    for path, model in models.items():
        write_json(path, model)
    baked = bake(os.path.abspath(args.baker), list(models))
    for path, model in models.items():
        model["connections"] = baked[path]
        write_json(path, model)


if __name__ == "__main__":
    main()
