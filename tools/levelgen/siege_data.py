"""The castle siege at the end of every castle level (neither race nor bonus): the launch ramp and
its spline, the shoot point and the aim point, the anchor the enemy castle moves to, the castle
and raid view cameras, the castle's health bar canvas with the notification popup, the break
sound, the emojis and the boost targets. Written under the finish marker by finish_data.finish().

All positions are in the finish marker's frame: the runners arrive along +z and engage at the
trigger just before z = 0.
"""

import math

import economy_ui
from nodes import mesh, ref

PATH = "finish/CastleFinish/"
# The ramp climbs 13 units over 38; the ball is launched where it ends.
RAMP_POINTS = [(0, 0, 0), (0, 2, 12), (0, 7, 26), (0, 13, 38)]
SHOOT_Z = 38
# The enemy castle stands this far behind the finish. The aim point lies low behind a middle-sized
# castle's back row: the arc then falls through the castle instead of passing over its front, a
# drag within the steering's reach (down to 8 under the arc) brings it onto the front towers' feet,
# and a ball that nothing stops on the way ends its arc among the back towers instead of short of
# them. Aimed at the castle's heart at mid-height, the back rows stood out of every shot's reach and
# a castle broken open at the front could never fall.
CASTLE_Z = 110
SHOOT_TARGET = (0, 1, CASTLE_Z + 10)
# Emojis 0..3 by damage (a scratch to a big hit), 4 for a fallen castle.
EMOJI_COLOURS = [[0.7, 0.75, 0.8, 1], [1.0, 0.85, 0.3, 1], [1.0, 0.55, 0.2, 1], [1.0, 0.3, 0.3, 1],
                 [0.4, 1.0, 0.5, 1]]
# (name, multiplier, tint): the boost targets of group 2.
BOOST_TARGETS = [("BoostX2", 2.0, [0.3, 0.8, 1.0, 0.5]), ("BoostX3", 3.0, [1.0, 0.5, 0.9, 0.5]),
                 ("BoostX15", 1.5, [1.0, 0.9, 0.3, 0.5])]


def ramp(road_width):
    dy, dz = RAMP_POINTS[-1][1], RAMP_POINTS[-1][2]
    tilt = -math.degrees(math.atan2(dy, dz))
    return [
        {"name": "Ramp", "components": [{"type": "SplineComputer", "splineType": "CatmullRom", "space": "Local",
                                          "points": [{"position": list(p), "normal": [0, 1, 0]} for p in RAMP_POINTS]}]},
        mesh("RampDeck", "cube", "materials/marker.json", position=(0, dy / 2 - 0.5, dz / 2),
             scale=(road_width, 0.6, (dy * dy + dz * dz) ** 0.5), rotation=(tilt, 0, 0)),
        {"name": "ShootPoint", "position": [0, dy, SHOOT_Z]},
        {"name": "ShootTarget", "position": list(SHOOT_TARGET)},
        {"name": "CastleAnchor", "position": [0, 0, CASTLE_Z]},
    ]


def cameras():
    def shot(name, position, rotation, priority):
        return {"name": name, "active": False, "position": list(position), "rotation": list(rotation),
                "components": [{"type": "VirtualCamera", "priority": priority, "fieldOfView": 60,
                                "farClipPlane": 5000}]}
    # Above the action cameras and below the win and shop shots, which follow the siege's screens.
    return [shot("CastleViewCamera", (0, 16, CASTLE_Z - 42), (16, 0, 0), 25),
            shot("RaidViewCamera", (0, 34, CASTLE_Z - 46), (34, 0, 0), 26)]


def player_canvas():
    """The castle's health bar under the top bar, and the popup that shows under it."""
    def rect(amin, amax):
        return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "sizeDelta": [0, 0]}
    bar = {"name": "HealthBar", "components": [
        rect((0.2, 0.75), (0.8, 0.775)), {"type": "Image", "color": [0.15, 0.12, 0.2, 0.85]},
        {"type": "Slider", "value": 1.0, "fillRect": ref(PATH + "CastlePlayerCanvas/HealthBar/Fill")}],
        "children": [
            {"name": "Fill", "components": [rect((0, 0), (1, 1)),
                                            {"type": "Image", "color": [0.95, 0.35, 0.35, 1]}]},
            {"name": "Label", "components": [rect((0, 1), (1, 2.2)),
                                             {"type": "Text", "text": "CASTLE", "fontSize": 40, "alignment": "MiddleCenter",
                                              "color": [1, 1, 1, 1], "outlineWidth": 3, "outlineColor": [0.16, 0.12, 0.22, 1]}]}]}
    popup = {"name": "Notification", "active": False, "scale": [0.890747, 0.890747, 0.890747], "components": [
        rect((0.1, 0.62), (0.9, 0.7)), {"type": "Image", "color": [1.0, 0.96, 0.9, 1]}],
        "children": [{"name": "Text", "components": [
            rect((0, 0), (1, 1)), {"type": "Text", "text": "BUY MORE UPGRADES!", "fontSize": 64,
                                   "alignment": "MiddleCenter", "color": [0.16, 0.12, 0.22, 1]}]}]}
    return {"name": "CastlePlayerCanvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 6},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}],
        "children": [bar, popup]}


def emojis():
    def emoji(i, colour):
        return {"name": "Emoji%d" % i, "position": [0, 24, CASTLE_Z - 14], "components": [{
            "type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 1.5,
            "startLifetime": 1.5, "startSpeed": 6 + 2 * i, "startSize": 1.4 + 0.3 * i, "startColor": colour,
            "maxParticles": 12 + 6 * i, "rateOverTime": 0, "bursts": [{"time": 0, "count": 12 + 6 * i}],
            "shape": "Sphere", "radius": 1.0, "gravityModifier": -0.2, "simulationSpace": "World"}]}
    return [emoji(i, c) for i, c in enumerate(EMOJI_COLOURS)]


def boost_targets():
    out = []
    for name, factor, tint in BOOST_TARGETS:
        out.append({"name": name, "active": False, "scale": [1.5, 1.5, 1.5], "components": [
            {"type": "TargetBooser", "originalColor": tint, "multiplier": factor}],
            "children": [{"name": "Ring", "components": [
                {"type": "SpriteRenderer", "color": tint}]}]})
    return out


def siege(road_width):
    return {"type": "FinishCastleAttack",
            "finishLaneSpline": ref(PATH + "Ramp"), "shootPoint": ref(PATH + "ShootPoint"),
            "shootTarget": ref(PATH + "ShootTarget"), "castleAnchor": ref(PATH + "CastleAnchor"),
            "castleManager": ref("enemyCastle"), "explosionManager": ref("enemyCastle/Explosion"),
            "time": 2.5, "sensivity": 75,
            # Bigger and healthier figures swell more as they curl up.
            "additionalScaleEase": {"keys": [{"time": 0, "value": 0.1, "inTangent": 0, "outTangent": 0.6},
                                             {"time": 1, "value": 0.6, "inTangent": 0.4, "outTangent": 0}]},
            "multipliersTargets": [ref(PATH + name) for name, _, _ in BOOST_TARGETS],
            "castleViewCamera": ref(PATH + "CastleViewCamera"), "raidViewCamera": ref(PATH + "RaidViewCamera"),
            "castlePlayerCanvas": ref(PATH + "CastlePlayerCanvas"), "IslandLoot": ref(PATH + "IslandLoot"),
            "healthBar": ref(PATH + "CastlePlayerCanvas/HealthBar"),
            "castleBreakSFX": ref(PATH + "BreakSound"),
            "buyUpgradesNotification": ref(PATH + "CastlePlayerCanvas/Notification"),
            "flightSignal": ref(PATH + "InFlight"),
            "emojis": [ref(PATH + "Emoji%d" % i) for i in range(len(EMOJI_COLOURS))],
            # The hammer counter's own burst: its hammers fly into the counter.
            "hammerParticles": ref(economy_ui.COUNTER_PATH + "/HammersBurst"),
            "rv_scale": ref("ui/CastleAttack/Panel/ScaleOffer/Content/Levels"),
            "rv_force": ref("ui/CastleAttack/Panel/ForceOffer/Content/Levels")}


def castle_finish(road_width, trigger):
    """The castle finish object; `trigger` is the finish trigger every finish shares."""
    sound = {"name": "BreakSound", "components": [
        {"type": "AudioSource", "clip": "sounds/wall_break.wav", "volume": 1.0, "playOnAwake": False}]}
    return {"name": "CastleFinish", "tag": "Run Finish",
            "components": [trigger, siege(road_width)],
            "children": [mesh("Gate", "cube", "materials/marker.json", position=(0, 2, 0),
                              scale=(road_width, 0.4, 0.4))] + ramp(road_width) + cameras() +
                        [player_canvas(), sound, {"name": "IslandLoot", "components": [{"type": "IslandLoot"}]},
                         {"name": "InFlight", "active": False}] +
                        emojis() + boost_targets()}
