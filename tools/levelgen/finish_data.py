"""The finishes under the game scene's finish marker: the score lanes of the yarn-roll finish (bonus
levels) with their labels, gradient, final chests, gem groups, confetti and multiplier strip; the
race chest (race levels); and the castle finish (every other level). Written into the game scene
by generate_game_data.py.

The finishes stand at the track's end (the finish marker goes to percent 0) and face along +z,
the way the runners arrive. Their triggers lie just before the end, across the road and wider.
"""

import siege_data
from nodes import mesh, ref

FINISH_TRIGGER_CENTER = [0, 2, -2]
FINISH_TRIGGER_DEPTH = 2
# The roll's reference point, just before the trigger: the runner's root has passed it when it
# engages, so a figure that rolls no distance at all ends the roll at once.
FINISH_LINE_Z = -4
LANE_COUNT = 10
LANE_LENGTH = 29.0      # ten lanes cover the longest roll, 290 units past the finish line
LANE_START = 1.0
LANE_TOP = 0.0          # the lanes' top is level with the finish line, where the ball rides
# The lanes' colours, from the first (cool) to the last (hot).
LANE_GRADIENT = [(0.0, [0.25, 0.8, 0.45, 1]), (0.5, [1.0, 0.85, 0.2, 1]), (1.0, [0.95, 0.3, 0.3, 1])]
STRIP_GRADIENT = [(0.0, [0.35, 0.7, 1.0, 1]), (1.0, [0.8, 0.35, 1.0, 1])]
LANE_PATH = "finish/ChestLaneFinish/"


def gradient(keys):
    return {"colorKeys": [{"time": t, "color": c} for t, c in keys],
            "alphaKeys": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 1}], "mode": "Blend"}


def finish_trigger(road_width):
    return {"type": "BoxCollider", "isTrigger": True, "center": FINISH_TRIGGER_CENTER,
            "size": [road_width + 2, 4, FINISH_TRIGGER_DEPTH]}


def chest(name, reward, position, final):
    return {"id": name, "name": name, "tag": "Bonus Box", "position": list(position), "components": [
        {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [2.4, 1.5, 1.6]},
        {"type": "BonusBox", "myReward": reward, "isFinalChest": final, "myText": ref(name + "/Label")}],
        "children": [mesh("Box", "cube", "materials/chest.json", position=(0, 0.6, 0), scale=(2.2, 1.2, 1.4)),
                     mesh("Lid", "cube", "materials/marker.json", position=(0, 1.3, 0), scale=(2.3, 0.25, 1.5)),
                     {"name": "Label", "position": [0, 2.3, 0], "components": [
                         {"type": "WorldText", "text": "", "color": [1, 1, 1, 1], "alignment": "Center"}]}]}


def lane(i, road_width):
    """Score lane i: the rolling ball lights it; its first child is its label.

    The runner is kinematic while it rolls, and contacts between a kinematic body and static
    colliders raise no collision hooks, so each lane carries a body of its own, dynamic but frozen
    in place. Its collider stands two units tall so the ball, riding on the lane, is inside it."""
    depth = LANE_LENGTH - 0.4
    thickness = 0.2
    height = 2.0
    return {"name": "Lane%d" % i, "tag": "Finish Lane",
            "position": [0, LANE_TOP - thickness / 2, LANE_START + LANE_LENGTH * (i + 0.5)],
            "scale": [road_width, thickness, depth],
            "components": [{"type": "MeshFilter", "mesh": "primitive:cube"},
                           {"type": "MeshRenderer", "materials": ["materials/lane.json"]},
                           {"type": "Rigidbody", "useGravity": False, "isKinematic": False,
                            "constraints": "FreezeAll"},
                           {"type": "BoxCollider", "center": [0, (height / thickness - 1) / 2, 0],
                            "size": [1, height / thickness, 1]}],
            "children": [{"name": "Label", "position": [0, 12, 0], "scale": [1 / road_width, 5, 1 / depth],
                          "components": [{"type": "WorldText", "text": "x%d" % (i + 1), "color": [1, 1, 1, 1],
                                          "alignment": "Center"}]}]}


def confetti():
    """Three bursts of paper bits over the first lanes, and the pop that goes with them."""
    def burst(name, colour, position):
        return {"name": name, "position": list(position), "components": [{
            "type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 2.0,
            "startLifetime": 2.0, "startSpeed": 11, "startSize": 0.22, "startColor": colour, "maxParticles": 120,
            "rateOverTime": 0, "bursts": [{"time": 0, "count": 120}], "shape": "Cone", "angle": 35,
            "gravityModifier": 0.6, "simulationSpace": "World"}]}
    root = burst("Confetti", [1.0, 0.35, 0.5, 1], (0, 0.5, 6))
    root["rotation"] = [-90, 0, 0]
    root["children"] = [burst("Blue", [0.3, 0.6, 1.0, 1], (-3, 0, 0)), burst("Yellow", [1.0, 0.85, 0.2, 1], (3, 0, 0))]
    sound = {"name": "ConfettiSound", "components": [
        {"type": "AudioSource", "clip": "sounds/confetti.wav", "volume": 0.9, "playOnAwake": False}]}
    return [root, sound]


def second_gems(road_width):
    """Two groups of gems beside the first lanes; the roll shows them (their first child)."""
    groups = []
    for side in (-1, 1):
        name = "GemGroup" + "LR"[side > 0]
        stones = [mesh("Gem%d" % k, "cube", "materials/gem.json", position=(0, 0.8, 4 * k), scale=(0.5, 0.5, 0.5),
                       rotation=(45, 0, 45)) for k in range(6)]
        groups.append({"name": name, "position": [side * (road_width / 2 + 0.8), 0, LANE_START + 4],
                       "children": [{"name": "Gems", "active": False, "children": stones}]})
    return {"name": "SecondGems", "children": groups}


def multiplier_strip(road_width):
    """Chunks beside the lanes, one per lane, lit as the runner passes them."""
    chunks = []
    for i in range(LANE_COUNT):
        chunks.append({"name": "Chunk%d" % i, "position": [0, 0, LANE_START + LANE_LENGTH * (i + 0.5)], "children": [
            mesh("Tile", "cube", "materials/lane.json", scale=(1.2, 0.3, LANE_LENGTH - 1)),
            {"name": "Label", "position": [0, 1.2, 0], "components": [
                {"type": "WorldText", "text": "", "color": [1, 1, 1, 1], "alignment": "Center"}]}]})
    path = LANE_PATH + "MultiplierStrip/"
    return {"name": "MultiplierStrip", "position": [-(road_width / 2 + 1.4), LANE_TOP - 0.15, 0], "components": [
        {"type": "FinishScript", "chuncks": [ref(path + c["name"]) for c in chunks],
         "enabledGradient": gradient(STRIP_GRADIENT), "player": ref("player")}], "children": chunks}


def lane_finish(road_width):
    behind = LANE_START + LANE_LENGTH * LANE_COUNT + 4
    lanes = [lane(i, road_width) for i in range(LANE_COUNT)]
    roll = {"type": "FinishYarnRoll", "finishLineTransform": ref(LANE_PATH + "FinishLine"),
            # Bigger and healthier figures swell more as they curl up.
            "additionalScaleEase": {"keys": [{"time": 0, "value": 0.1, "inTangent": 0, "outTangent": 0.6},
                                             {"time": 1, "value": 0.6, "inTangent": 0.4, "outTangent": 0}]},
            "confetti": ref(LANE_PATH + "Confetti"), "confettiSfx": ref(LANE_PATH + "ConfettiSound"),
            "onEngage": [{"target": ref("finish"), "method": "Engage"}]}
    return {"name": "ChestLaneFinish", "tag": "Run Finish", "active": False,
            "components": [finish_trigger(road_width), roll],
            # The lanes come first: a lane's index among its siblings is its place in the row.
            "children": lanes + [
                {"name": "FinishLine", "position": [0, LANE_TOP, FINISH_LINE_Z]},
                chest("FinalChestA", 0, (-1.6, 0, behind), True), chest("FinalChestB", 0, (1.6, 0, behind), True),
                # A wide shot down the lanes, below every action camera: seen only when none is on.
                {"name": "RollCameraB", "position": [0, 14, -12], "rotation": [25, 0, 0],
                 "components": [{"type": "VirtualCamera", "priority": 5, "fieldOfView": 60, "farClipPlane": 5000}]},
                second_gems(road_width), multiplier_strip(road_width)] + confetti()}


def finish_line_run():
    """The score-lane component on the finish marker."""
    return {"type": "FinishLineRun", "contentB": [ref(LANE_PATH + "Lane%d" % i) for i in range(LANE_COUNT)],
            "myGradientB": gradient(LANE_GRADIENT), "finalBox2": ref(LANE_PATH + "FinalChestA"),
            "finalBox3": ref(LANE_PATH + "FinalChestB"),
            "secondGems": [ref(LANE_PATH + "SecondGems/GemGroupL"), ref(LANE_PATH + "SecondGems/GemGroupR")]}


def camera_override():
    """The action cameras' second roll shot, for the camera rig's template instance."""
    return {"path": "", "component": "CameraMan", "fields": {"cameraRollB": ref(LANE_PATH + "RollCameraB")}}


def finish(road_width):
    """The finish marker with its three finish variants."""
    race = {"name": "ChestFinish", "tag": "Race Finish", "active": False,
            "components": [finish_trigger(road_width), {"type": "FinishRace", "box": ref("finish/ChestFinish/RaceChest")}],
            "children": [chest("RaceChest", 300, (0, 0, 6), False)]}
    castle = siege_data.castle_finish(road_width, finish_trigger(road_width))
    return {"id": "finish", "name": "Finish", "components": [finish_line_run()],
            "children": [lane_finish(road_width), race, castle]}
