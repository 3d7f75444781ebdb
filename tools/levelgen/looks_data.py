"""The looks in the game scene: the looks manager with the skin presets, hats and road looks that
tools/skingen/generate_looks.py writes under data/looks/ (run it first), the rack the hats hang on
while not worn, and the hat pickup on the levels that offer a hat."""
import json
import os

import runner_data
from nodes import ref

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
FIGURE = "player/Figure"
HEAD = FIGURE + "/Rig/Hips/Spine/Head"
# Every third level from the second offers the next hat, a few steps past the start line.
HAT_LEVELS = [i for i in range(1, 100, 3) if i % 5 != 4 and i != 7]
HAT_PICKUP_PERCENT = 0.975


def read(path):
    with open(os.path.join(DATA, path)) as f:
        return json.load(f)


def hat_rack():
    """The hats while not worn: the manager moves the worn one under the figure's hat root."""
    return {"id": "hats", "name": "Hats", "children": read("looks/hats.json")["hats"]}


def looks_manager():
    """The looks manager's component on the scene's managers object."""
    hats = read("looks/hats.json")
    presets = [{k: v for k, v in p.items() if k != "name"} for p in read("looks/skins.json")]
    return {"type": "CustomizationManager", "eyesTransform": ref(HEAD + "/EyesFrame/Eyes"),
            "skinsPresets": presets, "hats": [ref("hats/" + h["name"]) for h in hats["hats"]],
            "characterMaterial": "materials/rope_player.json",
            "colorA": "materials/yarn.json", "colorB": "looks/materials/yarn_b.json",
            "colorC": "looks/materials/yarn_c.json",
            "characterColorizer": ref(FIGURE), "hatRoot": ref(HEAD + "/HatRoot"),
            "smokeParticles": ref(FIGURE + "/Smoke"), "hatsUnlockOrder": hats["hatsUnlockOrder"],
            "roadTextures": read("looks/road_looks.json"),
            "roadMaterials": ["materials/road.json"]}


def hat_pickup(index, points):
    """The level's hat pickup, or none on a level that offers no hat."""
    if index not in HAT_LEVELS:
        return []
    track = runner_data.Track(points)
    pos, yaw = track.frame(HAT_PICKUP_PERCENT)
    return [{"template": "looks/templates/hat_pickup.json", "name": "HatPickup",
             "position": [round(c, 3) for c in pos], "rotation": [0, round(yaw, 2), 0]}]
