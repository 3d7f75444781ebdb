"""The race opponent's authored content: its rope figure (the player's figure as tools/ropegen winds
it, in a rope of its own colour, its limb damage triggers pointing at the opponent), the follower
that carries it along the race track, and the screen canvas with its name label and progress bar.
Called by generate_game_data.py."""
import copy
import os
import sys

import looks_data
from nodes import ref

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "ropegen"))
import generate_figure as rope  # noqa: E402

PLAYER_ROPE_MATERIAL = "materials/rope_player.json"
ROPE_MATERIAL = "materials/rope_opponent.json"
ROPE_COLOUR = [1.0, 0.35, 0.3, 1]
TEMPLATE = "templates/runners/opponent.json"

# Growth as the player's: a yarn raises the target by 0.1, so thirty make it full size.
MAX_SCALE_REACHING_TIME = 3.0
MAX_SCALE = 0.8
# Seconds between two steering decisions.
CHANGE_POSITION_RATE = 0.2
SWING_LIMB = "RightForearm"


def _retarget(node):
    """The wound figure re-coloured, its damage triggers telling the opponent instead of the player."""
    for c in node.get("components", []):
        if c["type"] == "MeshRenderer" and c.get("materials") == [PLAYER_ROPE_MATERIAL]:
            c["materials"] = [ROPE_MATERIAL]
        if c["type"] == "HealthListner":
            del c["myCharacter"]
            c["myCharacterAI"] = ref("opponent")
            c["isAI"] = True
    for child in node.get("children", []):
        _retarget(child)


def figure():
    wound = copy.deepcopy(rope.figure())
    _retarget(wound)
    listeners = [child for child in wound["children"] if child["name"] == "Listners"][0]
    # The runner's clips turn "Figure/Rig/...": the opponent carries its animator above its figure.
    wound["components"] = []
    opponent = {
        "type": "StringCharacterAI", "maxScaleReachingTime": MAX_SCALE_REACHING_TIME, "maxScale": MAX_SCALE,
        "shouldDie": True, "costume": ref("opponent"), "stringParts": [ref(name) for name, *_ in rope.LIMBS],
        "myAnimator": ref("opponent"), "characterCollider": ref("opponent"), "myRigidbody": ref("opponent"),
        "textPoint": ref("opponent/TextPoint"), "swingRopeParts": [ref(SWING_LIMB)],
        "changePositionRate": CHANGE_POSITION_RATE,
        "myHealthListners": [ref("figure/Listners/" + l["name"]) for l in listeners["children"]],
        "characterGravity": ref("opponent"), "namesModel": "config/names.json"}
    return {"id": "opponent", "name": "Opponent", "rotation": [0, 180, 0], "components": [
        {"type": "Rigidbody", "isKinematic": True, "constraints": "FreezeRotation"},
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
        {"type": "RunnerLauncher"},
        {"type": "Animator", "controller": "animation/runner.controller.json"},
        {"type": "CharacterGravity", "isAI": True},
        looks_data.opponent_puppet(wound),
        opponent],
        "children": [wound, {"name": "TextPoint", "position": [0, 2.9, 0]}]}


def opponent_follower():
    """The follower that carries the opponent along the race track, facing the way it runs."""
    return {"id": "opponentFollower", "name": "OpponentFollower", "active": False, "components": [
        {"type": "SplineFollower", "follow": True, "direction": "Backward", "updateMethod": "FixedUpdate",
         "followSpeed": 0, "rotationOffset": [0, 180, 0]}],
        # The ground it runs on travels with it, as the player's does: the road's own collider
        # is not what holds a runner up.
        "children": [{"name": "FakeGround", "layer": "Ground", "position": [0, -0.25, 0],
                      "components": [{"type": "BoxCollider", "size": [6, 0.5, 3]}]},
                     {"template": TEMPLATE, "id": "opponent", "overrides": [
            {"path": "", "component": "StringCharacterAI", "fields": {
                "follower": ref("opponentFollower"), "my_username": ref("raceHud/OpponentName"),
                "mySlider": ref("raceHud/OpponentName/Progress")}}]}]}


def race_hud():
    """The opponent's name label with its progress bar under it: placed over its head every frame
    and shown while it races."""
    return {"id": "raceHud", "name": "RaceHud", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 4},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
        "children": [{"name": "OpponentName", "active": False, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [420, 70]},
            {"type": "Text", "fontSize": 44, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}],
            "children": [{"name": "Progress", "components": [
                {"type": "RectTransform", "anchorMin": [0.2, -0.2], "anchorMax": [0.8, -0.05], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0, 0, 0, 0.3]},
                {"type": "Slider", "fillRect": ref("raceHud/OpponentName/Progress/Fill"), "value": 0}],
                "children": [{"name": "Fill", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Image", "color": ROPE_COLOUR}]}]}]}]}


def write_all(write):
    write(ROPE_MATERIAL, {"shader": "Rope", "renderQueue": 3001,
                          "properties": {"_BaseColor": ROPE_COLOUR, "_MeshClip": 1.0, "_MeshSpline": 1.0}})
    write(TEMPLATE, figure())
