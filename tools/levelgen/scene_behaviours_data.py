"""The scene's small behaviours where they fit: the islands' worlds round the enemy castle, of which
the world switcher shows the one the castle's model names; a windmill on every island whose sails
the spinning pivot turns; a stream whose stripes the scrolling material slides."""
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


def world(index):
    return {"id": "world%d" % index, "name": "World%d" % index, "active": index == 0, "children": [
        mesh("Meadow", "cylinder", material_path(index, "ground"), position=(0, 0.01, 0), scale=(78, 0.02, 78)),
        windmill(index), stream(index)]}


def worlds():
    """The worlds round the enemy castle, placed under it so they stand on its island."""
    return {"id": WORLDS, "name": "Worlds", "components": [
        {"type": "WorldManager", "worlds": [ref("world%d" % i) for i in range(WORLD_COUNT)]}],
        "children": [world(i) for i in range(WORLD_COUNT)]}


def add_to(objects):
    """Puts the worlds on the enemy castle and tells the game manager where they are."""
    for o in objects:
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
