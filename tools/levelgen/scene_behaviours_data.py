"""The scene's small behaviours where they fit: the islands' worlds round the enemy castle, of which
the world switcher shows the one the castle's model names; a windmill on every island whose sails
the spinning pivot turns; a stream whose stripes the scrolling material slides; cottages whose
roofs take fresh colours each time a siege begins; two guards at the castle finish's gate whom the
rope ball bowls over as the siege begins, and who stand up again as the next runner comes near."""
import os
import sys

import images
from nodes import mesh, ref

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "ropegen"))
import generate_figure  # noqa: E402  (the guards are built on the rope figure's limbs)

WORLD_COUNT = 3   # the castles' worldID cycles through this many (tools/castlegen/generate_castles.py)
WORLDS = "worlds"
STREAM_TEXTURE = "textures/stream.png"
# Ground tint and sail colour of each island's world.
LOOKS = [("#8CCB6A", "#F4F1E8"), ("#E3C98A", "#D9534F"), ("#A7D8E8", "#4F6D7A")]
SAIL_SPEED = 0.25        # turns a second
STREAM_SPEED = 0.35      # texture lengths a second
ROOF_COLOURS = ["#C0392B", "#2E86C1", "#27AE60", "#F39C12", "#8E44AD"]
# Where each world's cottages stand on the island (x, z, turn about y): two behind the castle, clear
# of the largest one (x within ±20, z within ±10 plus its parts), one by the stream.
COTTAGES = [(-13, 19, 15), (14, 22, -20), (-30, -12, 20)]


# The castle finish's guards: where each stands beside the gate (finish space: the runner comes
# along +z and the gate spans x within ±3), the push each one's parts take when it falls, and how
# far before the gate the next runner makes them stand up.
GUARDS = "guards"
GUARD_SIDES = [("GuardL", -4.2, [-1.2, 1.5, 1.0]), ("GuardR", 4.2, [1.2, 1.5, 1.0])]
GUARD_Z = 1.0
GUARD_SCALE = 1.2
GUARD_MATERIAL = "materials/guard.json"
STAND_UP_AT = -25.0
PART_GAP = 0.02  # each part a little smaller than its limb, so the limp parts start apart


def material_path(world, what):
    return "materials/world_%d_%s.json" % (world, what)


def windmill(world):
    """A tower with four sails on a hub; the hub is the spiral's pivot."""
    sails = [mesh("Sail%d" % k, "cube", material_path(world, "sail"), position=(0, 0, 0),
                  rotation=(0, 0, 45 + 90 * k), scale=(0.5, 6, 0.1)) for k in range(4)]
    return {"id": "mill%d" % world, "name": "Windmill", "position": [26, 0, 18],
            "components": [{"type": "RoundSpiral", "rotationSpeed": SAIL_SPEED,
                            "pivot": ref("mill%d/Tower/Hub" % world)}],
            "children": [{"name": "Tower", "children": [
                mesh("Body", "cylinder", material_path(world, "tower"), position=(0, 4, 0), scale=(3, 4, 3)),
                # The hub turns about its own up axis: it faces up the tower, so the sails spin
                # in the tower's front plane.
                {"name": "Hub", "position": [0, 7.5, 1.7], "rotation": [90, 0, 0], "children": [
                    {"name": "Sails", "rotation": [-90, 0, 0], "children": sails}]}]}]}


def stream(world):
    return mesh("Stream", "cube", material_path(world, "stream"), position=(-22, 0.02, 0),
                scale=(5, 0.05, 60), components=[
                    {"type": "MeshFilter", "mesh": "primitive:cube"},
                    {"type": "MeshRenderer", "materials": [material_path(world, "stream")]},
                    {"type": "ScrollMaterial", "_meshRenderer": ref("world%d/Stream" % world),
                     "speed": STREAM_SPEED}])


def roof_material(k):
    return "materials/roof_%d.json" % k


def cottage(world, k):
    x, z, turn = COTTAGES[k]
    return {"name": "Cottage%d" % k, "position": [x, 0, z], "rotation": [0, turn, 0], "children": [
        mesh("Walls", "cube", material_path(world, "tower"), position=(0, 1.5, 0), scale=(4, 3, 3)),
        # A ridge roof: a cube turned 45 degrees about the cottage's long axis, half sunk in the walls.
        mesh("Roof", "cube", roof_material(k % len(ROOF_COLOURS)), position=(0, 3, 0), rotation=(45, 0, 0),
             scale=(4.4, 2.3, 2.3))]}


def roofs():
    return [ref("world%d/Cottage%d/Roof" % (w, k)) for w in range(WORLD_COUNT) for k in range(len(COTTAGES))]


def world(index):
    return {"id": "world%d" % index, "name": "World%d" % index, "active": index == 0, "children": [
        mesh("Meadow", "cylinder", material_path(index, "ground"), position=(0, 0.01, 0), scale=(78, 0.02, 78)),
        windmill(index), stream(index)] + [cottage(index, k) for k in range(len(COTTAGES))]}


def worlds():
    """The worlds round the enemy castle, placed under it so they stand on its island."""
    return {"id": WORLDS, "name": "Worlds", "components": [
        {"type": "WorldManager", "worlds": [ref("world%d" % i) for i in range(WORLD_COUNT)]},
        {"type": "RandomColorSetter", "renderers": roofs(),
         "materials": [roof_material(k) for k in range(len(ROOF_COLOURS))]}],
        "children": [world(i) for i in range(WORLD_COUNT)]}


def guard_parts():
    """One box for each of the figure's eleven limbs, round its bone, in the figure's order."""
    parts = []
    for name, start, end, radius in generate_figure.LIMBS:
        r = max(radius(h / 4) for h in range(5))
        centre = [round((start[i] + end[i]) / 2, 4) for i in range(3)]
        size = [round(abs(end[i] - start[i]) + (2 * r if i != 1 else 0) - PART_GAP, 4) for i in range(3)]
        parts.append(mesh(name, "cube", GUARD_MATERIAL, position=centre, scale=size, components=[
            {"type": "MeshFilter", "mesh": "primitive:cube"},
            {"type": "MeshRenderer", "materials": [GUARD_MATERIAL]},
            {"type": "Rigidbody", "isKinematic": True},
            {"type": "BoxCollider"}]))
    return parts


def guard(name, x):
    """A guard who can fall limp: its parts ride kinematic under its own standing body until the
    ragdoll lets them go; standing up, the ragdoll eases them back into the pose recorded here."""
    gid = GUARDS + "/" + name
    parts = guard_parts()
    return {"name": name, "position": [x, 0, GUARD_Z], "rotation": [0, 180, 0], "scale": [GUARD_SCALE] * 3,
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "constraints": "FreezeRotation"},
                {"type": "CapsuleCollider", "center": [0, 1.2, 0], "radius": 0.35, "height": 2.4},
                {"type": "Ragdoll", "root": ref(gid + "/Mount/Root"), "rootRigidbody": ref(gid),
                 "rootCollider": ref(gid), "cachedPositions": [p["position"] for p in parts],
                 "cachedRotations": [[0, 0, 0] for _ in parts]}],
            "children": [{"name": "Base"}, {"name": "Mount", "children": [{"name": "Root", "children": parts}]}]}


def plinth(name, x):
    """What a guard stands on and its limp parts fall onto, off the road (it keeps clear of the gate's
    span on the guard's outer side)."""
    outward = 1 if x > 0 else -1
    return {"name": name + "Plinth", "position": [x + outward * 0.3, -0.2, GUARD_Z], "components": [
        {"type": "BoxCollider", "size": [2.6, 0.4, 5]}]}


def relay(name, method, arguments):
    """A scene object whose event calls `method` on each guard, with that guard's argument."""
    calls = [dict({"target": ref(GUARDS + "/" + g), "method": method},
                  **({"argument": a} if a is not None else {})) for (g, _x, _push), a in zip(GUARD_SIDES, arguments)]
    return {"name": name, "components": [{"type": "UniversalEvent", "action": calls}]}


def guards():
    fall = relay("Fall", "EnableRagdoll", [push for _g, _x, push in GUARD_SIDES])
    stand = relay("StandUp", "DisableRagdoll", [None] * len(GUARD_SIDES))
    approach = {"name": "Approach", "position": [0, 2, STAND_UP_AT], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 4, 1]},
        {"type": "TriggerEvent", "myEvent": [{"target": ref(GUARDS + "/StandUp"), "method": "DoMyAction"}]}]}
    return {"id": GUARDS, "name": "Guards", "children": [guard(g, x) for g, x, _p in GUARD_SIDES] + [
        plinth(g, x) for g, x, _p in GUARD_SIDES] + [fall, stand, approach]}


def repaint_on_siege(node):
    """Binds the castle finish's engage to the roofs' colour draw, wherever the finish sits."""
    for c in node.get("components", []):
        if c.get("type") == "FinishCastleAttack":
            c.setdefault("onEngage", []).append({"target": ref(WORLDS), "method": "DOIT"})
    for child in node.get("children", []):
        repaint_on_siege(child)


def guard_the_gate(node):
    """Puts the guards at the castle finish's gate and lets its engage bowl them over."""
    for c in node.get("components", []):
        if c.get("type") == "FinishCastleAttack":
            c.setdefault("onEngage", []).append({"target": ref(GUARDS + "/Fall"), "method": "DoMyAction"})
            node["children"].append(guards())
    for child in node.get("children", []):
        guard_the_gate(child)


def add_to(objects):
    """Puts the worlds on the enemy castle, tells the game manager where they are, lets each
    siege repaint the cottages' roofs and sets the guards at the castle finish's gate."""
    for o in objects:
        repaint_on_siege(o)
        guard_the_gate(o)
        if o.get("id") == "enemyCastle":
            o["children"].append(worlds())
        if o.get("id") == "managers":
            for c in o["components"]:
                if c["type"] == "GameManager":
                    c["WorldManager"] = ref(WORLDS)
    return objects


def lit(colour):
    return {"shader": "Lit", "properties": {"_BaseColor": [c / 255 for c in images.hex_colour(colour)] + [1]}}


def write_all(write, data_root):
    stripes = [[(90, 158, 230, 255) if (y // 4) % 2 else (140, 204, 250, 255)] * 4 for y in range(32)]
    images.write_png(os.path.join(data_root, STREAM_TEXTURE), stripes)
    for i, (ground, sail) in enumerate(LOOKS):
        write(material_path(i, "ground"), lit(ground))
        write(material_path(i, "sail"), lit(sail))
        write(material_path(i, "tower"), lit("#B08968"))
        write(material_path(i, "stream"), {"shader": "Lit", "properties": {
            "_BaseColor": [1, 1, 1, 1], "_BaseMap": STREAM_TEXTURE}})
    for k, colour in enumerate(ROOF_COLOURS):
        write(roof_material(k), lit(colour))
    write(GUARD_MATERIAL, lit("#6B4F3A"))
