"""The scene's small behaviours where they fit: the islands' worlds round the enemy castle, of which
the world switcher shows the one the castle's model names; a windmill on every island whose sails
the spinning pivot turns; a stream whose stripes the scrolling material slides; cottages whose
roofs take fresh colours each time a siege begins."""
import os

import images
from nodes import mesh, ref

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


def repaint_on_siege(node):
    """Binds the castle finish's engage to the roofs' colour draw, wherever the finish sits."""
    for c in node.get("components", []):
        if c.get("type") == "FinishCastleAttack":
            c.setdefault("onEngage", []).append({"target": ref(WORLDS), "method": "DOIT"})
    for child in node.get("children", []):
        repaint_on_siege(child)


def add_to(objects):
    """Puts the worlds on the enemy castle, tells the game manager where they are and lets each
    siege repaint the cottages' roofs."""
    for o in objects:
        repaint_on_siege(o)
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
