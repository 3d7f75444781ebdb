"""The power-ups: the pickups on the shipped levels and the runner's fever trail, magnet range and
shield. The first level and every odd one hold one pickup standing in the middle lane a
little after the start, so the run meets it without steering (on a race, in the left lane); the kinds take turns, so every kind
is met within the first ten levels."""

from nodes import mesh, ref
import look_polish_data
import runner_data

KINDS = ["Fever", "Magnet", "Shield", "Slowmo", "Key"]
PICKUP_PERCENT = 0.965
DEFAULT_TIME = 10.0
TEMPLATE = "templates/powerup_pickup.json"
MAGNET_RADIUS = 7.0
RACE_SIDE = -2.2
COLOURS = {"Fever": [1.0, 0.45, 0.1, 1], "Magnet": [0.85, 0.2, 0.25, 1], "Shield": [0.3, 0.75, 1.0, 1],
           "Slowmo": [0.6, 0.4, 1.0, 1], "Key": [1.0, 0.85, 0.2, 1]}
LIMB_ROPES = ["Hips/Belly", "Hips/Spine/Body", "Hips/Spine/Head/Head", "Hips/Spine/ArmL/LeftArm",
              "Hips/Spine/ArmL/ForearmL/LeftForearm", "Hips/Spine/ArmR/RightArm",
              "Hips/Spine/ArmR/ForearmR/RightForearm", "Hips/LegL/LeftLeg", "Hips/LegL/KneeL/LeftKnee",
              "Hips/LegR/RightLeg", "Hips/LegR/KneeR/RightKnee"]


# Three keys open the chest room. The turns alone give a key every tenth level and none on the
# levels the list loops over (entries 20 and up), so these even castle levels hold one as well:
# a player who takes every key opens the room by level 13 and every fifteenth level after 25.
EXTRA_KEY_LEVELS = (2, 12, 22)


def kind_for_level(index):
    """The first level and every odd one hold a pickup; the kinds take turns from fever. A few even
    levels hold a key."""
    if index in EXTRA_KEY_LEVELS:
        return "Key"
    if index != 0 and index % 2 == 0:
        return None
    return KINDS[((index + 1) // 2) % len(KINDS)]


def pickups(index, points):
    """The level's power-up pickup, or none."""
    kind = kind_for_level(index)
    if kind is None:
        return []
    track = runner_data.Track(points)
    _, yaw = track.frame(PICKUP_PERCENT)
    # On a race a fever in the middle lane would win it for a runner who never steers; there it
    # stands in the lane away from the opponent, for the player who goes for it.
    side = RACE_SIDE if (index + 1) % 10 == 0 else 0.0
    pos = track.side_point(PICKUP_PERCENT, side)
    return [{"template": TEMPLATE, "name": "PowerUp" + kind, "position": [round(c, 3) for c in pos],
             "rotation": [0, round(yaw, 2), 0], "overrides": [
                 {"path": "", "component": "PowerUp", "fields": {"type": kind}},
                 {"path": "Model", "component": "MeshRenderer",
                  "fields": {"materials": ["materials/powerup_%s.json" % kind.lower()]}}]}]


def pickup_template():
    return look_polish_data.with_pickup_shadow({"id": "powerUp", "name": "PowerUp", "tag": "Powerup", "components": [
        {"type": "SphereCollider", "isTrigger": True, "center": [0, 1, 0], "radius": 0.8},
        {"type": "PowerUp"}],
        "children": [mesh("Model", "cube", "materials/powerup_fever.json", position=(0, 1, 0),
                          scale=(0.7, 0.7, 0.7), rotation=(45, 0, 45))]}, 0.5)


def runner_parts():
    """The fever trail, the magnet's range and the shield bubble, all hidden until a power-up shows them."""
    return [
        mesh("FeverLine", "cube", "materials/fever_line.json", position=(0, 1, 1.2), scale=(0.25, 0.25, 2.4),
             active=False),
        # The range and the shield are bodies of their own: on the runner's body their reach would
        # be the runner's, which takes every pickup the range touches and meets every obstacle the
        # bubble touches.
        {"id": "magnetRange", "name": "MagnetRange", "active": False, "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "SphereCollider", "isTrigger": True, "center": [0, 1, 0], "radius": MAGNET_RADIUS},
            {"type": "MagnetPowerup", "attractionPoint": ref("player/MagnetRange/Point")}],
         "children": [{"name": "Point", "position": [0, 1, 0]}]},
        {"name": "Shield", "active": False, "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "SphereCollider", "isTrigger": True, "center": [0, 1, 0], "radius": 1.5},
            {"type": "ShieldPowerup", "shouldRotate": True}],
         "children": [mesh("Bubble", "sphere", "materials/shield.json", position=(0, 1, 0), scale=(2.6, 2.6, 2.6))]},
    ]


def wire_runner(runner):
    """Adds the parts under the runner and points its power-ups at them."""
    runner["children"] = runner.get("children", []) + runner_parts()
    # The run's play time, counted while the runner plays.
    runner["components"].append({"type": "LevelTimer"})
    for c in runner["components"]:
        if c["type"] == "PowerUpsController":
            c.update({"feverMaterial": "materials/fever.json", "defaultPowerUpTime": DEFAULT_TIME,
                      "characterRenderers": [ref("player/Figure/Rig/%s/Rope" % p) for p in LIMB_ROPES],
                      "feverLine": ref("player/FeverLine"), "magnetRange": ref("player/MagnetRange"),
                      "shield2": ref("player/Shield"), "_magnetPowerup": ref("player/MagnetRange")})


def write_all(write):
    write(TEMPLATE, pickup_template())
    for kind, colour in COLOURS.items():
        write("materials/powerup_%s.json" % kind.lower(), {"shader": "Lit", "properties": {"_BaseColor": colour}})
    write("materials/fever.json", {"shader": "Lit", "properties": {"_BaseColor": [1.0, 0.5, 0.05, 1]}})
    write("materials/fever_line.json", {"shader": "Lit", "properties": {"_BaseColor": [1.0, 0.8, 0.2, 1]}})
    write("materials/shield.json", {"shader": "Lit", "properties": {"_BaseColor": [0.35, 0.75, 1.0, 0.35]}})
