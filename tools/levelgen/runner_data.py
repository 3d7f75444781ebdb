"""The runner's authored content: the player's follower and runner for the game scene, the
runner's animator controller and clips, and the track stations and pickups placed on each level.
Called by generate_game_data.py; positions on a track are told as percent (0 at the finish, 1 at
the start) plus a sideways offset, as the runners see them."""
import math

from nodes import mesh, ref

ROPE = "materials/player.json"
STATION = "materials/marker.json"




# ---------------------------------------------------------------- the runner

def player_follower():
    """The follower that carries the runner: child 0 is the fake ground under the runner, child 1
    the mount the runner sits on. The track's samples face toward its start (percent 1); the
    follower is turned to face the way it runs, toward percent 0, so the runner's own frame (local
    rotation near identity while it runs; turned around to face the camera at the reset) is the
    runner's view of the track."""
    runner = {
        "id": "player", "name": "Player", "tag": "Player", "rotation": [0, 180, 0], "components": [
            {"type": "Rigidbody", "isKinematic": True, "constraints": "FreezeRotation"},
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
            {"type": "BoxCollider", "center": [0, 0.1, 0], "size": [0.5, 0.2, 0.5]},
            {"type": "SphereCollider", "enabled": False, "center": [0, 1, 0], "radius": 1.2},
            {"type": "RunnerLauncher"},
            {"type": "CharacterManager", "CharacterMovement": ref("player"), "CharacterAnimator": ref("player"),
             "StringCharacter": ref("player"), "PowerUpsController": ref("player"),
             "bigYarnCollider": ref("player"), "characterCollider": ref("player"), "groundCollider": ref("player"),
             "characterMaterial": ROPE, "myRigidbody": ref("player")},
            {"type": "CharacterMovement", "follower": ref("playerFollower"), "fakeGround": ref("fakeGround")},
            {"type": "CharacterGravity", "follower": ref("playerFollower"), "fakeGround": ref("fakeGround")},
            {"type": "Animator", "controller": "animation/runner.controller.json"},
            {"type": "CharacterAnimator", "myAnimator": ref("player")},
            {"type": "CollisionHandler"},
            {"type": "PowerUpsController"},
            {"type": "StringCharacter"}]}
    return {"id": "playerFollower", "name": "PlayerFollower", "components": [
        {"type": "SplineFollower", "follow": True, "direction": "Backward", "updateMethod": "FixedUpdate",
         "followSpeed": 0, "rotationOffset": [0, 180, 0]}],
        "children": [
            {"id": "fakeGround", "name": "FakeGround", "layer": "Ground", "position": [0, -0.25, 0],
             "components": [{"type": "BoxCollider", "size": [6, 0.5, 3]}]},
            {"name": "Mount", "children": [runner]}]}


def palette():
    return {"name": "Palette", "components": [
        {"type": "ColorManager", "colors": [[0.25, 0.55, 1, 1], [1, 0.3, 0.3, 1], [0.35, 0.85, 0.4, 1]]},
        {"type": "GemSpinner"}]}


# ---------------------------------------------------------------- animation

# The skeleton the clips turn is the rope figure's own (written by tools/ropegen), mounted on the
# runner that carries the animator.
RIG = "Figure/Rig/"


def clip(name, length, curves, loop=True, events=None):
    doc = {"name": name, "length": length, "loop": loop, "interpolation": "smooth", "curves": [
        {"path": RIG + path, "property": "rotation", "keys": [{"t": t, "v": v} for t, v in keys]}
        for path, keys in curves]}
    if events:
        doc["events"] = [{"time": t, "method": m} for t, m in events]
    return doc


def swing_keys(length, amount, phase=0.0, axis=0):
    keys = []
    for k in range(5):
        t = length * k / 4
        a = amount * math.sin(2 * math.pi * (k / 4 + phase))
        v = [0, 0, 0]
        v[axis] = round(a, 3)
        keys.append((round(t, 4), v))
    return keys


LEG = {"L": "Hips/LegL", "R": "Hips/LegR", "KL": "Hips/LegL/KneeL", "KR": "Hips/LegR/KneeR",
       "AL": "Hips/Spine/ArmL", "AR": "Hips/Spine/ArmR", "S": "Hips/Spine", "H": "Hips"}


def gait(length, stride, arms, knee=20):
    return [(LEG["L"], swing_keys(length, stride)), (LEG["R"], swing_keys(length, stride, 0.5)),
            (LEG["KL"], [(t, [abs(v[0]) * knee / max(stride, 1), 0, 0]) for t, v in swing_keys(length, stride)]),
            (LEG["KR"], [(t, [abs(v[0]) * knee / max(stride, 1), 0, 0]) for t, v in swing_keys(length, stride, 0.5)]),
            (LEG["AL"], swing_keys(length, arms, 0.5)), (LEG["AR"], swing_keys(length, arms))]


def pose(length, rotations, loop=True, events=None, name="pose"):
    return clip(name, length, [(LEG[k], [(0, v), (length, v)]) for k, v in rotations.items()], loop, events)


def clips():
    c = {
        "idle": clip("Idle", 2.0, [(LEG["S"], swing_keys(2.0, 3)), (LEG["AL"], swing_keys(2.0, 4, 0, 2)),
                                   (LEG["AR"], swing_keys(2.0, -4, 0, 2))]),
        "run_slow": clip("Run slow", 0.8, gait(0.8, 25, 20)),
        "run": clip("Run", 0.6, gait(0.6, 45, 35) + [(LEG["S"], [(0, [12, 0, 0]), (0.6, [12, 0, 0])])]),
        "run_injured": clip("Run injured", 0.8, gait(0.8, 30, 25) + [(LEG["S"], swing_keys(0.8, 8, 0, 2))]),
        "crawl": clip("Crawl", 1.0, [(LEG["S"], [(0, [60, 0, 0]), (1.0, [60, 0, 0])]),
                                     (LEG["AL"], swing_keys(1.0, 40)), (LEG["AR"], swing_keys(1.0, 40, 0.5))]),
        "slide": pose(0.5, {"H": [-35, 0, 0], "L": [-70, 0, 0], "R": [-60, 0, 0], "AL": [0, 0, -60],
                            "AR": [0, 0, 60]}),
        "jump": pose(0.4, {"L": [-50, 0, 0], "KL": [80, 0, 0], "R": [-20, 0, 0], "KR": [40, 0, 0],
                           "AL": [0, 0, -150], "AR": [0, 0, 150]}, loop=False),
        "roll": clip("Roll", 0.6, [(LEG["H"], [(0, [0, 0, 0]), (0.15, [120, 0, 0]), (0.3, [240, 0, 0]),
                                               (0.45, [350, 0, 0]), (0.6, [360, 0, 0])]),
                                   (LEG["L"], [(0, [-90, 0, 0]), (0.6, [-90, 0, 0])]),
                                   (LEG["R"], [(0, [-90, 0, 0]), (0.6, [-90, 0, 0])])],
                     loop=False, events=[(0.3, "ReportRollPoseEvent"), (0.58, "RollingEndedEvent")]),
        "swing": clip("Swing", 0.5, [(LEG["AR"], [(0, [0, 0, 0]), (0.2, [-170, 0, 0]), (0.5, [-180, 0, 0])]),
                                     (LEG["AL"], [(0, [0, 0, 0]), (0.5, [0, 0, -40])]),
                                     (LEG["L"], [(0, [0, 0, 0]), (0.5, [-30, 0, 0])])],
                      loop=False, events=[(0.15, "ThrowSwingRope"), (0.3, "StartSwinging")]),
        "hang": pose(1.0, {"AR": [-180, 0, 0], "AL": [0, 0, -40], "L": [-30, 0, 0], "R": [-10, 0, 0]}),
        "fall": clip("Fall", 0.5, [(LEG["AL"], swing_keys(0.5, 60, 0, 2)), (LEG["AR"], swing_keys(0.5, -60, 0, 2)),
                                   (LEG["L"], swing_keys(0.5, 30)), (LEG["R"], swing_keys(0.5, 30, 0.5))]),
        "dance": clip("Dance", 1.2, [(LEG["H"], swing_keys(1.2, 20, 0, 1)), (LEG["AL"], swing_keys(1.2, 120, 0, 2)),
                                     (LEG["AR"], swing_keys(1.2, -120, 0.5, 2))]),
        "cry": clip("Cry", 1.0, [(LEG["S"], [(0, [30, 0, 0]), (1.0, [30, 0, 0])]),
                                 (LEG["AL"], [(0, [-120, 0, 0]), (1.0, [-120, 0, 0])]),
                                 (LEG["AR"], [(0, [-120, 0, 0]), (1.0, [-120, 0, 0])]),
                                 ("Hips/Spine/Head", swing_keys(1.0, 8))]),
        "dead": pose(0.6, {"H": [-85, 0, 0], "AL": [0, 0, -80], "AR": [0, 0, 80]}, loop=False),
        "moto_idle": pose(1.0, {"L": [-80, 0, 0], "KL": [90, 0, 0], "R": [-80, 0, 0], "KR": [90, 0, 0],
                                "AL": [-70, 0, 0], "AR": [-70, 0, 0], "S": [20, 0, 0]}),
        "wheelie": pose(1.0, {"L": [-80, 0, 0], "KL": [90, 0, 0], "R": [-80, 0, 0], "KR": [90, 0, 0],
                              "AL": [-100, 0, 0], "AR": [-100, 0, 0], "S": [-15, 0, 0]}),
        "stop": pose(0.4, {"S": [-15, 0, 0], "L": [25, 0, 0], "R": [-10, 0, 0]}, loop=False),
    }
    return {"animation/runner/%s.clip.json" % k: v for k, v in c.items()}


def controller():
    c = "animation/runner/%s.clip.json"
    trig = ["Swing", "Swing Ended", "Get On Bike", "Idle On Moto", "Fall off Bike", "Do A Wheelie",
            "End The Wheelie", "Dead", "dance", "Stop Veh Preview", "Roll", "cry"]
    params = ([{"name": n, "type": "bool"} for n in ("Full Body", "No Legs", "One Leg Injuried", "No Hands",
                                                    "Sliding", "Should Roll", "isFever", "Climbing")] +
              [{"name": "isGrounded", "type": "bool", "default": True}] +
              [{"name": n, "type": "float", "default": 0} for n in ("speed", "Blend", "Giant Target", "Tilt")] +
              [{"name": n, "type": "int", "default": 0} for n in ("Current Vehicle", "closestLeg")] +
              [{"name": n, "type": "trigger"} for n in trig])

    def cond(p, mode, threshold=None):
        d = {"parameter": p, "mode": mode}
        if threshold is not None:
            d["threshold"] = threshold
        return d

    def tr(a, b, conds=(), duration=0.15, **extra):
        d = {"from": a, "to": b, "conditions": list(conds), "duration": duration}
        d.update(extra)
        return d

    base = {
        "name": "Base", "weight": 1, "defaultState": "Idle random",
        "states": [
            {"name": "Idle random", "clip": c % "idle"},
            {"name": "Run", "blend": {"parameter": "speed", "motions": [
                {"clip": c % "idle", "threshold": 0}, {"clip": c % "run_slow", "threshold": 5},
                {"clip": c % "run", "threshold": 12}]}},
            {"name": "Run Injured", "blend": {"parameter": "Blend", "motions": [
                {"clip": c % "run_injured", "threshold": 0}, {"clip": c % "run", "threshold": 1}]}},
            {"name": "Crawl", "clip": c % "crawl"},
            {"name": "Slide", "clip": c % "slide"},
            {"name": "Jump", "clip": c % "jump", "loop": False},
            {"name": "Fall", "clip": c % "fall"},
            {"name": "Roll Pose", "clip": c % "roll", "loop": False},
            # The roll finish: the figure curls up and stays a ball until the reset.
            {"name": "Roll", "clip": c % "roll", "loop": False},
            {"name": "Swing", "clip": c % "swing", "loop": False},
            {"name": "Hang", "clip": c % "hang"},
            {"name": "Dance", "clip": c % "dance"},
            {"name": "Dead", "clip": c % "dead", "loop": False},
            {"name": "Cry", "clip": c % "cry"},
            {"name": "On Vehicle Idle", "clip": c % "moto_idle"},
            {"name": "Wheelie", "clip": c % "wheelie"},
        ],
        "transitions": [
            tr("any", "Dead", [cond("Dead", "if")], 0.1),
            tr("any", "Swing", [cond("Swing", "if")], 0.1),
            tr("any", "On Vehicle Idle", [cond("Get On Bike", "if")], 0.1),
            tr("any", "On Vehicle Idle", [cond("Idle On Moto", "if")], 0.1),
            tr("any", "Run", [cond("Fall off Bike", "if")], 0.1),
            tr("any", "Dance", [cond("dance", "if")], 0.2),
            # Second at the race chest.
            tr("any", "Cry", [cond("cry", "if")], 0.2),
            tr("any", "Roll", [cond("Roll", "if")], 0.1),
            tr("Idle random", "Run", [cond("speed", "greater", 0.1)]),
            tr("Run", "Idle random", [cond("speed", "less", 0.1)], 0.25),
            tr("Run", "Slide", [cond("Sliding", "if")]),
            tr("Slide", "Run", [cond("Sliding", "ifNot")]),
            tr("Run", "Run Injured", [cond("One Leg Injuried", "if")]),
            tr("Run", "Crawl", [cond("No Legs", "if")]),
            tr("Run Injured", "Run", [cond("Full Body", "if")]),
            tr("Crawl", "Run", [cond("Full Body", "if")]),
            tr("Run", "Jump", [cond("isGrounded", "ifNot")], 0.1),
            tr("Jump", "Fall", [cond("Should Roll", "ifNot")], 0.2, hasExitTime=True, exitTime=1),
            tr("Jump", "Roll Pose", [cond("isGrounded", "if")], 0.1),
            tr("Fall", "Roll Pose", [cond("isGrounded", "if")], 0.1),
            tr("Roll Pose", "Run", [], 0.15, hasExitTime=True, exitTime=1),
            tr("Swing", "Hang", [], 0.1, hasExitTime=True, exitTime=1),
            tr("Hang", "Roll Pose", [cond("Swing Ended", "if")], 0.1),
            tr("Swing", "Roll Pose", [cond("Swing Ended", "if")], 0.1),
            tr("On Vehicle Idle", "Wheelie", [cond("Do A Wheelie", "if")], 0.2),
            tr("Wheelie", "On Vehicle Idle", [cond("End The Wheelie", "if")], 0.3),
            tr("On Vehicle Idle", "Idle random", [cond("Stop Veh Preview", "if")], 0.2),
            tr("Dead", "Cry", [], 0.3, hasExitTime=True, exitTime=1),
        ]}
    stop = {"name": "Stop", "weight": 0, "defaultState": "def",
            "states": [{"name": "def", "clip": c % "stop", "loop": False}], "transitions": []}
    return {"parameters": params, "layers": [base, stop]}


def tap_to_play():
    """Stand-in of the main menu's play control until the screens exist: a tap on the strip at the
    bottom of the screen starts the run (the scene instance points its button at the game manager)."""
    return {"name": "TapToPlay", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}, {"type": "GraphicRaycaster"}],
        "children": [{"name": "PlayButton", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.08], "sizeDelta": [0, 0]},
            {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "Button"}]}]}


def tap_to_play_instance():
    return {"template": "templates/runners/tap_to_play.json", "overrides": [
        {"path": "PlayButton", "component": "Button",
         "fields": {"onClick": [{"target": ref("managers"), "method": "StartPlaying"}]}}]}


def write_all(write):
    write("templates/runners/tap_to_play.json", tap_to_play())
    for path, doc in clips().items():
        write(path, doc)
    write("animation/runner.controller.json", controller())
    for name, doc in station_templates().items():
        write("templates/track/%s.json" % name, doc)
    write("templates/runners/palette.json", palette())


# ---------------------------------------------------------------- track stations and pickups

def trigger_box(name, tag, size, position=(0, 0, 0), layer=None):
    node = {"name": name, "tag": tag, "position": list(position),
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(size)}]}
    if layer is not None:
        node["layer"] = layer
    return node


COLOR_NAMES = ["Blue", "Red", "Green"]

# Rows of pooled pickups: kind, spots, spacing along the track, and for a moving row how far each
# spot sweeps sideways (from -sweep / 2 to +sweep / 2), its time each way and the delay between spots.
ROWS = {
    "yarn_row": {"kind": "yarn", "count": 5, "spacing": 2.5},
    "gem_row": {"kind": "gem", "count": 5, "spacing": 2.5},
    "scissors_row": {"kind": "scissors", "count": 3, "spacing": 3.0, "scale": 1.2},
    "moving_gem_row": {"kind": "gem", "count": 5, "spacing": 2.5, "sweep": 3.6, "time": 1.2, "delay": 0.15},
    "moving_yarn_row": {"kind": "yarn", "count": 4, "spacing": 3.0, "sweep": 3.0, "time": 1.0, "delay": 0.25},
}
# A group of yarn taken from the pool (PooledObject): two columns of three.
YARN_GROUP = [(x, z) for z in (0.0, 2.5, 5.0) for x in (-0.9, 0.9)]


def row_spots(name):
    """The spots of a row or group template, as (sideways, along) offsets from its origin."""
    if name == "yarn_group":
        return list(YARN_GROUP)
    row = ROWS.get(name)
    if row is None:
        return []
    start = -row["sweep"] / 2 if "sweep" in row else 0.0
    return [(start, i * row["spacing"]) for i in range(row["count"])]


def pickup_row(name):
    """A row of pickup spots; the row takes a pooled pickup for each spot on its first frame."""
    row = ROWS[name]
    spots = row_spots(name)
    line = {"type": "ColorLine", "isDiamonds": row["kind"] == "gem", "isScrissors": row["kind"] == "scissors"}
    if row["kind"] == "scissors":
        line.update(originalScale=1.0, scale=row["scale"])
    if "sweep" in row:
        line.update(shouldMove=True, movementTime=row["time"], delay=row["delay"],
                    movementPositions=[[x + row["sweep"], 0, z] for x, z in spots])
    return {"name": name, "components": [line],
            "children": [{"name": "Spot%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(spots)]}


def yarn_group():
    return {"name": "YarnGroup", "components": [{"type": "PooledObject"}],
            "children": [{"name": "Spot%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(YARN_GROUP)]}


def pickups_needed(index, gap):
    """Pooled pickups one level takes on its first frame, by kind."""
    need = {"yarn": 0, "gem": 0, "scissors": 0}
    for item in layout_items(index, gap):
        if item[0] == "yarn_group":
            need["yarn"] += len(YARN_GROUP)
        elif item[0] in ROWS:
            need[ROWS[item[0]]["kind"]] += ROWS[item[0]]["count"]
    return need


def station_templates():
    bricks = []
    bodies = []
    for row in range(3):
        for col in range(4):
            name = "Brick%d%d" % (row, col)
            b = mesh(name, "cube", "materials/brick.json", position=(-2.25 + 1.5 * col, 0.4 + 0.8 * row, 0),
                     scale=(1.45, 0.75, 0.6), layer="Obstacle")
            b["components"] += [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": True, "mass": 1}]
            bricks.append(b)
            bodies.append(ref("wall/" + name))
    return {
        "swing_rope": {"id": "station", "name": "SwingRope", "components": [
            {"type": "SwingRope", "hangPoint": ref("station/Hang"), "triggerPoint": ref("station/Trigger"),
             "landingPoint": 0.5, "swingTime": 1.4}],
            "children": [
                mesh("PoleL", "cylinder", STATION, position=(-3.6, 4, 6), scale=(0.3, 4, 0.3)),
                mesh("PoleR", "cylinder", STATION, position=(3.6, 4, 6), scale=(0.3, 4, 0.3)),
                mesh("Beam", "cube", STATION, position=(0, 8, 6), scale=(7.5, 0.3, 0.3)),
                {"name": "Hang", "position": [0, 7.8, 6]},
                trigger_box("Trigger", "Swing Trigger", (6, 4, 1.5), (0, 2, 0))]},
        "jump_pad": {"id": "pad", "name": "JumpPad", "components": [
            {"type": "JumpPad", "mySpline": ref("pad/Landing"), "targetPercent": 0.5}],
            "children": [
                mesh("Ramp", "cube", "materials/jump.json", position=(0, 0.15, 0), scale=(3, 0.3, 2)),
                trigger_box("Zone", "Jump Zone", (3, 3, 1.5), (0, 1.5, 0)),
                {"name": "Landing", "position": [0, 0, 12], "components": [
                    {"type": "SplineComputer", "space": "Local", "points": [{"position": [0, 0, 0]}]}]}]},
        "brick_wall": {"id": "wall", "name": "BrickWall", "tag": "BrickWall", "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.2, 0], "size": [6, 2.4, 1]},
            {"type": "BrickCluster", "bodies": bodies, "myColor": "Red",
             "colorMaterials": ["materials/brick.json", "materials/brick.json", "materials/brick.json"]}],
            "children": bricks},
        "obstacle": obstacle(1.2),
        # A bar on two posts at a vehicle's handlebar height: it strikes the vehicle and passes
        # between a figure's legs and its body.
        "bar_obstacle": obstacle(BAR_HEIGHT, BAR_BASE),
        "deadly_obstacle": deadly_obstacle(),
        "barrels": barrels(),
        "theme_gate": theme_gate(),
        "pills": pills(),
        "rv_bike": {"name": "RV_BikeSpot", "components": [{"type": "RV_BikeRoot", "isSkate": False}]},
        "rv_skate": {"name": "RV_SkateSpot", "components": [{"type": "RV_BikeRoot", "isSkate": True}]},
        "rv_skin": {"name": "RV_SkinSpot", "components": [{"type": "RV_SkinRoot"}]},
        **{name: pickup_row(name) for name in ROWS},
        "yarn_group": yarn_group(),
    }


def obstacle(height, base=0.0):
    """A block across a lane from `base` up to `base` + `height`."""
    centre = round(base + height / 2, 3)
    return {"id": "obstacle", "name": "Obstacle", "tag": "Obstacle", "layer": "Obstacle", "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, centre, 0], "size": [2, height, 0.6]},
        {"type": "ObstacleData", "myRoot": ref("obstacle"), "myFilters": [ref("obstacle/Block")]}],
        "children": [mesh("Block", "cube", "materials/wall.json", position=(0, centre, 0),
                          scale=(2, height, 0.6))] + [
            mesh("Post%s" % side, "cube", "materials/wall.json", position=((-0.9 if side == "L" else 0.9), base / 2, 0),
                 scale=(0.12, base, 0.12)) for side in ("LR" if base else "")]}


def deadly_obstacle():
    """A standing saw blade: touching it is fatal, so it stands on one side of the road."""
    return {"id": "deadly", "name": "DeadlyObstacle", "tag": "DeadlyObs", "layer": "Obstacle", "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.8, 0], "size": [1.6, 1.6, 0.4]},
        {"type": "ObstacleData", "myRoot": ref("deadly"), "myFilters": [ref("deadly/Blade"), ref("deadly/Hub")]}],
        "children": [
            mesh("Blade", "cylinder", "materials/deadly.json", position=(0, 0.8, 0), scale=(1.6, 0.08, 1.6),
                 rotation=(90, 0, 0)),
            mesh("Hub", "cube", "materials/wall.json", position=(0, 0.2, 0), scale=(0.3, 0.4, 0.3))]}


def barrel(name, z):
    return {"name": name, "tag": "Obstacle", "layer": "Obstacle", "position": [0, 0.55, z], "components": [
        {"type": "SplineFollower", "follow": False},
        {"type": "BoxCollider", "isTrigger": True, "size": [2, 1.1, 1.1]},
        {"type": "ObstacleData", "myRoot": ref("barrels/" + name), "myFilters": [ref("barrels/%s/Body" % name)]}],
        "children": [mesh("Body", "cylinder", "materials/barrel.json", scale=(1.1, 1.0, 1.1), rotation=(0, 0, 90))]}


def barrels():
    """Two barrels lying one behind the other on one side of the road; their followers roll them
    along the track once a level sets them rolling."""
    return {"id": "barrels", "name": "Barrels", "components": [
        {"type": "BarrelScript", "barrelA": ref("barrels/BarrelA"), "barrelB": ref("barrels/BarrelB"),
         "barrelASpeed": 2.0, "barrelBSpeed": 2.6, "trigger": ref("barrels/Trigger")}],
        "children": [barrel("BarrelA", 0.0), barrel("BarrelB", 2.5), {"name": "Trigger"}]}


def theme_gate():
    """A gate and, ten units on, a portal. Passing the gate (either half) announces the next theme,
    which the portal then installs. The portal's component is authored switched off: it would hide
    the portal on its first frame for a scene event to show it again, and its contact still runs
    while it is off."""
    frame = [("Top", (0, 4.2, 0), (6.4, 0.4, 0.4)), ("Left", (-3.0, 2.1, 0), (0.4, 4.2, 0.4)),
             ("Right", (3.0, 2.1, 0), (0.4, 4.2, 0.4))]
    announce = [{"target": ref("themeGate/Portal"), "method": "AnnounceMyTheme"}]
    gate = {"name": "Gate", "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [6, 3, 0.5]},
        {"type": "GateScript", "pointA": ref("themeGate/Gate/PointA"), "pointB": ref("themeGate/Gate/PointB"),
         "eventA": announce, "eventB": announce, "shouldDisable": True}],
        "children": [{"name": "PointA", "position": [-1.5, 1, 0]}, {"name": "PointB", "position": [1.5, 1, 0]},
                     mesh("Bar", "cube", "materials/gate.json", position=(0, 3.2, 0), scale=(6, 0.3, 0.3)),
                     mesh("HalfA", "cube", "materials/pill_blue.json", position=(-1.5, 2.8, 0), scale=(2.6, 0.5, 0.1)),
                     mesh("HalfB", "cube", "materials/pill_red.json", position=(1.5, 2.8, 0), scale=(2.6, 0.5, 0.1))]}
    portal = {"name": "Portal", "position": [0, 0, 10], "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 2, 0], "size": [6, 4, 0.5]},
        {"type": "PortalBehaivour", "enabled": False, "myInTrigger": ref("themeGate/Portal")}],
        "children": [mesh(n, "cube", "materials/portal.json", position=p, scale=sc) for n, p, sc in frame]}
    return {"id": "themeGate", "name": "ThemeGate", "children": [gate, portal]}


PILL_TYPES = ["Blue", "Red", "Rainbow"]


PILL_SLOT_X = 1.1      # each slot a lane of its own, so a runner takes one pill of the two
PILL_REVEAL_Z = -9.0   # the pills come into sight this far ahead of the runner


def pill_kinds(index):
    """The pair of pills a level offers: slot A (the one in the middle lane) takes turns."""
    k = index // 4
    return PILL_TYPES[k % 3], PILL_TYPES[(k + 2) % 3]


def pills(type_a="Blue", type_b="Rainbow"):
    """A pill pickup with two pill models, one per slot. The pickup hides itself at its first frame;
    a trigger across the road ahead of it shows it when the runner passes, so the pills pop up in
    front of the player. Each model is a power-up pickup of its pill's kind."""
    def model(t, shown):
        node = mesh(t, "capsule", "materials/pill_%s.json" % t.lower(), scale=(0.45, 0.35, 0.45),
                    rotation=(0, 0, 90), active=(t == shown))
        node["tag"] = "Powerup"
        node["components"] += [{"type": "SphereCollider", "isTrigger": True, "radius": 1.4},
                               {"type": "PowerUp", "fields": {"type": "Pill_" + t}}]
        return node

    def slot(name, shown, x):
        return {"name": name, "position": [x, 0.8, 0], "children": [model(t, shown) for t in PILL_TYPES]}
    holder = {"id": "pills", "name": "Pills", "components": [
        {"type": "CollectablePills", "myTypeA": type_a, "myTypeB": type_b}],
        "children": [slot("SlotA", type_a, -PILL_SLOT_X), slot("SlotB", type_b, PILL_SLOT_X)]}
    reveal = {"name": "Reveal", "position": [0, 0, PILL_REVEAL_Z], "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.2, 0], "size": [8, 2.4, 0.5]},
        {"type": "TriggerEvent", "myEvent": [{"target": ref("pillStation/Pills"), "method": "Show"}]}]}
    return {"id": "pillStation", "name": "PillStation", "children": [reveal, holder]}


def station_materials(write):
    for name, colour in (("gem", [0.3, 0.9, 1.0, 1]), ("yarn", [0.3, 0.6, 1.0, 1]),
                         ("scissors", [0.42, 0.44, 0.52, 1]), ("brick", [0.85, 0.35, 0.3, 1]),
                         ("jump", [0.35, 0.85, 0.4, 1]), ("deadly", [0.25, 0.22, 0.25, 1]),
                         ("barrel", [0.62, 0.4, 0.22, 1]), ("gate", [0.95, 0.95, 0.98, 1]),
                         ("portal", [0.65, 0.35, 0.95, 1]), ("pill_blue", [0.25, 0.5, 1.0, 1]),
                         ("pill_red", [1.0, 0.3, 0.3, 1]), ("pill_rainbow", [1.0, 0.8, 0.2, 1])):
        write("materials/%s.json" % name, {"shader": "Lit", "properties": {"_BaseColor": colour}})


# What each level holds, in running order from the start: (template, sideways offset). The first
# levels teach one thing each (steering and pickups, a jump, a swing, then barrels, gates and
# portals, deadly obstacles, pills, the rewarded-video spots); the later ones mix them. Every
# blocking station leaves a lane of the road free (it stands on one side), and only the gap of a
# gapped road is carried over by a jump.
MAGNET_GEMS_SIDE = 2.3
FIRST_LEVELS = {
    0: [("gem_row", -1.6), ("yarn_row", 1.6), ("gem_row", -1.6), ("yarn_row", 1.6), ("gem_row", 0.0),
        ("yarn_group", 0.0)],
    # The gems stand by the right wall, out of the runner's way: the magnet met at the start pulls them in.
    1: [("yarn_row", 0.0), ("jump_pad", 0.0), ("gem_row", MAGNET_GEMS_SIDE), ("jump_pad", 0.0), ("yarn_group", -1.2)],
    2: [("yarn_row", -1.5), ("swing_rope", 0.0), ("gem_row", 1.5), ("obstacle", -1.5), ("moving_gem_row", 0.0),
        ("yarn_group", 1.2)],
}
# The stations a level adds to its mix, from the level it is first met on. The rewarded-video spots
# take turns, one a level: the level manager has one pickup of each.
RV_SPOTS = ["rv_bike", "rv_skin", "rv_skate"]
BIKE_LANE_OBSTACLES = 2
# The bike levels whose lane has bars: there a rider learns that the vehicle loses its ropes to
# them and throws its rider at the last; on later bike levels the lane is free.
BIKE_BAR_LEVELS = (7, 13)
SLOWMO_VIDEO_AFTER = 1
# A bike-lane bar strikes the vehicle's body below the rider's feet: riding, the shins hang ahead of
# the seat from about 0.3 up (the smallest figure), so a bar any higher would tear the rider's legs.
BAR_BASE = 0.08
BAR_HEIGHT = 0.14


def level_extras(index):
    extras = []
    if index == 3 or (index > 3 and index % 2 == 1):
        extras.append(("barrels", 1.5 if index % 4 == 1 else -1.5))
    if index == 5 or (index > 5 and index % 5 == 0):
        extras.append(("theme_gate", 0.0))
    if index == 6 or (index > 6 and index % 3 == 0):
        extras.append(("deadly_obstacle", -1.6 if index % 2 else 1.6))
    if index == 8 or (index > 8 and index % 4 == 0):
        # Slot A stands in the middle lane.
        extras.append(("pills", PILL_SLOT_X))
    if index >= 7:
        extras.insert(0, (RV_SPOTS[(index - 7) % 3], -1.8 if index % 2 else 1.8))
    return extras


def layout_items(index, gap):
    """The level's stations in running order; the jump over a gap is marked "gap_jump"."""
    if index in FIRST_LEVELS:
        return list(FIRST_LEVELS[index])
    odd = index % 2 == 1
    extras = level_extras(index)
    rv = [e for e in extras if e[0] in RV_SPOTS]
    rest = [e for e in extras if e[0] not in RV_SPOTS]
    # A rider who took the bike meets obstacles in its lane: enough hits to throw the rider off
    # before the level is out.
    hits = [("bar_obstacle", side) for name, side in rv if name == "rv_bike" and index in BIKE_BAR_LEVELS
            for _ in range(BIKE_LANE_OBSTACLES)]
    items = rv + hits + [("yarn_row", 1.5 if odd else -1.5), ("gem_row", 0.0), ("obstacle", -1.5 if odd else 1.5),
                         ("scissors_row", 1.6)]
    import powerup_data  # here: it builds on this module
    if rv and powerup_data.kind_for_level(index) == "Slowmo":
        # Taken a little into the slow motion met at the start, the video's pause outlasts it.
        items.insert(SLOWMO_VIDEO_AFTER, items.pop(0))
    if gap:
        items.append(("gap_jump", 0.0))
    elif index % 3 == 0:
        items.append(("swing_rope", 0.0))
    else:
        items.append(("jump_pad", 0.0))
    items += rest[:1] + [("brick_wall", 0.0), ("moving_gem_row" if odd else "moving_yarn_row", 0.0)] + rest[1:]
    items += [("yarn_row", 1.5), ("yarn_group", -1.2 if odd else 1.2)]
    return items


# Track units each station takes from its origin onward, and the room left after it.
SPAN = {"jump_pad": 12.0, "swing_rope": 16.0, "brick_wall": 1.0, "obstacle": 1.0, "bar_obstacle": 1.0, "deadly_obstacle": 1.5,
        "barrels": 3.5, "theme_gate": 10.0, "pills": 1.0, "rv_bike": 1.0, "rv_skin": 1.0, "rv_skate": 1.0}
ROOM = 5.0
START = 0.95    # the runners start at 0.991; the first station stands a little ahead
END = 0.04      # and the last one ends before the finish at 0


def span(name):
    spots = row_spots(name)
    return max(z for _, z in spots) if spots else SPAN[name]


def layout(index, gap, length):
    """Where the stations stand: (template, percent, sideways offset[, landing percent])."""
    items = layout_items(index, gap)
    if "gap_jump" in [i[0] for i in items]:
        k = [i[0] for i in items].index("gap_jump")
        # Over the gap: from just before it to just past it.
        pad = ("jump_pad", gap[1] + 0.02, 0.0, gap[0] - 0.03)
        return (place(items[:k], START, pad[1] + ROOM / length, length, index) + [pad] +
                place(items[k + 1:], pad[3] - ROOM / length, END, length, index))
    return place(items, START, END, length, index)


def place(items, first, last, length, index):
    """Lays the stations one after the other from percent `first` toward `last`, spreading the room
    that is left evenly between them."""
    if not items:
        return []
    used = sum(span(name) for name, _ in items)
    free = (first - last) * length - used
    if free < ROOM * (len(items) - 1):
        raise SystemExit("level %d: %d stations need %.0f units of track, it has %.0f" %
                         (index, len(items), used + ROOM * (len(items) - 1), (first - last) * length))
    room = free / max(1, len(items) - 1) if len(items) > 1 else 0.0
    at = first * length
    out = []
    for name, side in items:
        out.append((name, round(at / length, 4), side))
        at -= span(name) + room
    return out


class Track:
    """The track's centre line as the engine's uniform Catmull-Rom spline, by arc length."""

    def __init__(self, points):
        self.p = [tuple(pt["position"]) for pt in points]
        self.samples = []
        n = len(self.p) - 1
        total = 0.0
        prev = self.p[0]
        for s in range(n):
            for k in range(41):
                u = k / 40
                q = self._segment(s, u)
                total += math.dist(prev, q)
                prev = q
                self.samples.append((total, q))
        self.length = total

    def _at(self, i):
        return self.p[max(0, min(len(self.p) - 1, i))]

    def _segment(self, i, u):
        p0, p1, p2, p3 = self._at(i - 1), self._at(i), self._at(i + 1), self._at(i + 2)
        return tuple(0.5 * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u * u +
                            (-a + 3 * b - 3 * c + d) * u ** 3) for a, b, c, d in zip(p0, p1, p2, p3))

    def position(self, percent):
        target = percent * self.length
        prev_dist, prev = 0.0, self.p[0]
        for dist, q in self.samples:
            if dist >= target:
                t = (target - prev_dist) / (dist - prev_dist) if dist > prev_dist else 0.0
                return tuple(a + (b - a) * t for a, b in zip(prev, q))
            prev_dist, prev = dist, q
        return self.samples[-1][1]

    def side_point(self, percent, side):
        """The point `side` units to the right of the centre line at `percent`."""
        pos, yaw = self.frame(percent)
        return (pos[0] + math.cos(math.radians(yaw)) * side, pos[1], pos[2] - math.sin(math.radians(yaw)) * side)

    def frame(self, percent):
        """Position, and the yaw (degrees) the runners face there (toward percent 0)."""
        a = self.position(max(0.0, percent - 0.005))
        b = self.position(min(1.0, percent + 0.005))
        dx, dz = a[0] - b[0], a[2] - b[2]
        return self.position(percent), math.degrees(math.atan2(dx, dz))


def local_point(world, origin, yaw):
    """A world point in the frame of an object at `origin` turned by `yaw` about y."""
    dx, dy, dz = (w - o for w, o in zip(world, origin))
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    return [round(dx * c - dz * s, 3), round(dy, 3), round(dx * s + dz * c, 3)]


def spot_overrides(track, name, percent, side, origin, yaw):
    """Each spot of a row laid on the track itself (up its slopes and round its bends), and a moving
    row's targets the same way, so every pickup stays on the road."""
    overrides = []
    targets = []
    row = ROWS.get(name, {})
    for i, (x, z) in enumerate(row_spots(name)):
        at = max(0.0, percent - z / track.length)
        overrides.append({"path": "Spot%d" % i,
                          "position": local_point(track.side_point(at, side + x), origin, yaw)})
        if "sweep" in row:
            targets.append(local_point(track.side_point(at, side + x + row["sweep"]), origin, yaw))
    if targets:
        overrides.append({"component": "ColorLine", "fields": {"movementPositions": targets}})
    return overrides


def stations(index, points, gap=None):
    track = Track(points)
    nodes = []
    for k, item in enumerate(layout(index, gap, track.length)):
        name, percent, side = item[:3]
        pos, yaw = track.frame(percent)
        at = [round(c, 3) for c in track.side_point(percent, side)]
        node = {"template": "templates/track/%s.json" % name, "name": "%s_%d" % (name, k), "position": at,
                "rotation": [0, round(yaw, 2), 0]}
        if name == "jump_pad":
            land = item[3] if len(item) > 3 else max(0.02, percent - 12.0 / track.length)
            reach = round((percent - land) * track.length, 3)
            node["overrides"] = [{"component": "JumpPad", "fields": {
                "targetPercent": round(land, 4), "taregtPosition": [round(c, 3) for c in track.position(land)]}},
                                 {"path": "Landing", "position": [0, 0, reach]}]
        elif name == "swing_rope":
            land = max(0.02, percent - 16.0 / track.length)
            node["overrides"] = [{"component": "SwingRope", "fields": {"landingPoint": round(land, 4)}}]
        elif name == "pills":
            type_a, type_b = pill_kinds(index)
            node["overrides"] = [{"path": "Pills", "component": "CollectablePills",
                                  "fields": {"myTypeA": type_a, "myTypeB": type_b}}]
        elif row_spots(name):
            node["overrides"] = spot_overrides(track, name, percent, side, at, round(yaw, 2))
        nodes.append(node)
    return nodes
