"""The looks in the game scene: the looks manager with the skin presets, hats and road looks that
tools/skingen/generate_looks.py writes under data/looks/ (run it first), the rack the hats hang on
while not worn, and the hat pickup on the levels that offer a hat."""
import copy
import json
import os
import sys

import gridshop_ui
import runner_data
import vehicle_data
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


# ---------------------------------------------------------------- puppets

# The puppets' limb renderers in puppet order (knees, legs, belly, head, forearms, arms, body).
PUPPET_LIMBS = ["LeftKnee", "RightKnee", "LeftLeg", "RightLeg", "Belly", "Head", "LeftForearm", "RightForearm",
                "LeftArm", "RightArm", "Body"]
EYES = "figure/Rig/Hips/Spine/Head/EyesFrame/Eyes"
PICKUP_FIGURE = "looks/templates/skin_pickup_figure.json"
PUPPET_MATERIAL = "looks/materials/rope_puppet.json"


def display_order():
    """Every skin, the default one (0) last: the rewarded pickup walks them in this order."""
    count = len(read("looks/skins.json"))
    return list(range(1, count)) + [0]


def skin_presets():
    return [{k: v for k, v in p.items() if k != "name"} for p in read("looks/skins.json")]


def _strip_rows(figure_node):
    """Each limb's strip height as the limb makes its own: half its rope's spline points."""
    rows = {}

    def walk(node, owner=None):
        if any(c["type"] == "StringPart" for c in node.get("components", [])):
            owner = node.get("id", node["name"])
        for c in node.get("components", []):
            if c["type"] == "SplineComputer" and owner:
                rows[owner] = max(2, len(c.get("points", [])) // 2)
        for child in node.get("children", []):
            walk(child, owner)
    walk(figure_node)
    return [rows[name] for name in PUPPET_LIMBS]


def puppet(figure_node, ai=False):
    """The puppet of a figure wound by tools/ropegen, its references inside the figure's own file."""
    comp = {"type": "CostumePuppet", "eyesTransform": ref(EYES), "displayOrder": display_order(),
            "parts": [ref(name + "/Rope") for name in PUPPET_LIMBS], "partsLenght": _strip_rows(figure_node),
            "presets": skin_presets()}
    if ai:
        comp.update({"isAI": True, "StringCharacterAI": ref("opponent")})
    return comp


def opponent_puppet(figure_node):
    """The race opponent's puppet: a random skin every race."""
    return puppet(figure_node, ai=True)


def pickup_figure():
    """The rewarded skin pickup's figure: the player's rope figure standing still, without its
    damage listeners, smoke or colourizer, dressed by its puppet in the skin on offer."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "ropegen"))
    import generate_figure as rope  # noqa: E402
    node = copy.deepcopy(rope.figure())
    node["children"] = [c for c in node["children"] if c["name"] == "Rig"]

    def retint(n):
        for c in n.get("components", []):
            if c["type"] == "MeshRenderer" and c.get("materials") == ["materials/rope_player.json"]:
                c["materials"] = [PUPPET_MATERIAL]
        for child in n.get("children", []):
            retint(child)
    retint(node)
    node["name"] = "Model"
    node["components"] = [puppet(node)]
    return node


def skin_pickup(pickup):
    """The rewarded skin pickup with the puppet figure as its first child (the one that spins)."""
    pickup["children"] = [{"template": PICKUP_FIGURE}] + pickup["children"][1:]
    return pickup


# ---------------------------------------------------------------- vehicles

VEHICLES = "vehicles"
RUNNER = "player"
MOTOR_BUTTON = "ui/MainMenu/MotorButton"
# The vehicles that progression hands out, in order: (vehicle, progression steps).
VEHICLE_REWARDS = [(2, 4), (3, 5), (4, 6), (1, 3)]


def vehicle_manager():
    """The vehicle manager with the five vehicles as its children, each hidden until equipped and
    sitting on the runner at its feet while it is."""
    listing = read("looks/vehicles.json")
    icons = {v["id"]: v["icon"] for v in listing}
    # The ridable vehicles (wheels, ropes and damage: tools/levelgen/vehicle_data.py).
    children = [{"template": vehicle_data.template_path(v["id"]), "name": "Vehicle%d" % v["id"], "overrides": [
        {"component": "StringMotocycle", "fields": {"cachedTransformParent": ref(RUNNER)}}]}
        for v in sorted(listing, key=lambda v: v["id"])]
    manager = {"type": "VehicleManager",
               "startWithVehRVSprites": [icons[i] for i in range(1, 6)],
               "startWithVehButton": ref(MOTOR_BUTTON + "/Vehicle"),
               "_stringMotocycles": [ref("%s/Vehicle%d" % (VEHICLES, i)) for i in range(1, 6)],
               "vehicleRewards": [{"vehID": i, "steps": s, "mySprie": icons[i]} for i, s in VEHICLE_REWARDS]}
    return {"id": VEHICLES, "name": "Vehicles", "components": [manager], "children": children}


def with_vehicle_picture(root):
    """Puts the start-with-vehicle button's vehicle picture on the main menu's motor button."""
    for screen in root["children"]:
        if screen["name"] != "MainMenu":
            continue
        for child in screen.get("children", []):
            if child["name"] == "MotorButton":
                child["children"].append({"name": "Vehicle", "components": [
                    {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [110, 110],
                     "anchoredPosition": [-75, 0]},
                    {"type": "Image", "sprite": read("looks/vehicles.json")[4]["icon"], "color": [1, 1, 1, 1],
                     "raycastTarget": False, "preserveAspect": True}]})
    return root


def write_all(write):
    write(PUPPET_MATERIAL, {"shader": "Rope", "renderQueue": 3001,
                            "properties": {"_BaseColor": [1, 1, 1, 1], "_MeshClip": 1.0, "_MeshSpline": 1.0}})
    write(PICKUP_FIGURE, pickup_figure())
    gridshop_ui.write_templates(write)


def hook_ui(root):
    """The looks' screens and controls on the screens object "UI"."""
    return gridshop_ui.hook(with_vehicle_picture(root))


def with_offer_podium(follower):
    return gridshop_ui.with_offer_podium(follower)
